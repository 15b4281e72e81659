// The page around the game's canvas: scaling, the level chooser, messages,
// the cursor and the end page. The game calls Module.gamePage.
"use strict";
(function () {
  const canvas = document.getElementById("canvas");
  const stage = document.getElementById("stage");
  const message = document.getElementById("message");
  const WIDTH = 800, HEIGHT = 600;

  // The largest whole factor that fits, as the desktop's "Fit to screen";
  // a window smaller than the playfield shrinks it to fit.
  function fit() {
    const w = stage.clientWidth, h = stage.clientHeight;
    let scale = Math.min(w / WIDTH, h / HEIGHT);
    if (scale >= 1) scale = Math.floor(scale);
    canvas.style.width = Math.floor(WIDTH * scale) + "px";
    canvas.style.height = Math.floor(HEIGHT * scale) + "px";
  }
  window.addEventListener("resize", fit);
  fit();

  // The chooser: the bundled levels by name, or a file from this computer.
  let answer = null;  // null while open or closed without news
  let pending = false;
  const chooser = document.getElementById("chooser");
  const levels = document.getElementById("chooser-levels");
  const input = document.getElementById("chooser-input");
  function close(result) {
    chooser.hidden = true;
    pending = false;
    answer = result;
    canvas.focus();
  }
  document.getElementById("chooser-cancel").onclick = () => close("");
  document.getElementById("chooser-file").onclick = () => input.click();
  let uploadDir = "/uploads";
  input.onchange = () => {
    const file = input.files && input.files[0];
    input.value = "";
    if (!file) return;
    file.arrayBuffer().then((bytes) => {
      // Only the name's plain characters are kept: it becomes a path.
      const name = file.name.replace(/[^A-Za-z0-9._ -]/g, "_").replace(/^\.+/, "_") || "level.csh";
      FS.mkdirTree(uploadDir);
      FS.writeFile(uploadDir + "/" + name, new Uint8Array(bytes));
      close(uploadDir + "/" + name);
    }, () => Module.gamePage.showMessage("The file could not be read."));
  };

  const page = {
    showMessage(text) { message.textContent = text; },
    setCursor(shape) {  // the game's cursor shapes: arrow, hand, cross
      canvas.style.cursor = ["default", "pointer", "crosshair"][shape] || "default";
    },
    openChooser(names, dir, uploads) {
      uploadDir = uploads;
      levels.replaceChildren(...names.map((name) => {
        const b = document.createElement("button");
        b.textContent = name.replace(/\.csh$/, "");
        b.onclick = () => close(dir + "/" + name);
        return b;
      }));
      answer = null;
      pending = true;
      chooser.hidden = false;
      (levels.firstChild || document.getElementById("chooser-file")).focus();
    },
    takeChooserAnswer() {
      if (pending) return null;
      const a = answer === null ? "" : answer;
      answer = null;
      return a;
    },
    showEnd() {
      canvas.hidden = true;
      chooser.hidden = true;
      document.getElementById("ended").hidden = false;
      document.getElementById("again").focus();
    },
  };
  document.getElementById("again").onclick = () => window.location.reload();

  window.Module = {
    canvas,
    gamePage: page,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onRuntimeInitialized() { document.getElementById("status").remove(); canvas.focus(); },
  };
})();
