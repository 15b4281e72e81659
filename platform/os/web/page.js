// The page around the game's canvas: the picture at the chosen size, the
// level chooser, messages, the cursor, the buttons for touch screens,
// fullscreen, the options kept in local storage and the end page. The game
// calls Module.gamePage.
"use strict";
(function () {
  const canvas = document.getElementById("canvas");  // the game draws here
  const view = document.getElementById("view");      // and the player sees this
  const screen = document.getElementById("screen");
  const stage = document.getElementById("stage");
  const message = document.getElementById("message");
  const WIDTH = 800, HEIGHT = 600;

  // ---- The picture's size -----------------------------------------------------
  // "1:1" one canvas pixel to a page pixel, "whole" the largest whole factor
  // that fits, "fit" the largest picture that fits; a window smaller than
  // the playfield shrinks it to fit, whichever is chosen.
  let size = "fit";
  const enlarged = document.createElement("canvas");
  function layout() {
    const room = Math.min(stage.clientWidth / WIDTH, stage.clientHeight / HEIGHT);
    let scale = room < 1 || size === "fit" ? room : size === "whole" ? Math.floor(room) : 1;
    const w = Math.max(1, Math.floor(WIDTH * scale)), h = Math.max(1, Math.floor(HEIGHT * scale));
    screen.style.width = w + "px";
    screen.style.height = h + "px";
    const ratio = window.devicePixelRatio || 1;
    view.width = Math.round(w * ratio);
    view.height = Math.round(h * ratio);
    // Enlarged pixel for pixel by the smallest whole factor that reaches the
    // shown size, then smoothly shrunk by less than half: every edge stays
    // sharp, as on the desktop. A shrunk picture is smoothed, never thinned.
    const factor = Math.max(1, Math.ceil(view.width / WIDTH), Math.ceil(view.height / HEIGHT));
    enlarged.width = WIDTH * factor;
    enlarged.height = HEIGHT * factor;
    draw();
  }
  function draw() {
    let source = canvas;
    if (enlarged.width !== WIDTH) {
      const e = enlarged.getContext("2d");
      e.imageSmoothingEnabled = false;
      e.drawImage(canvas, 0, 0, enlarged.width, enlarged.height);
      source = enlarged;
    }
    const v = view.getContext("2d");
    v.imageSmoothingEnabled = source.width !== view.width || source.height !== view.height;
    v.imageSmoothingQuality = "high";
    v.drawImage(source, 0, 0, view.width, view.height);
  }
  window.addEventListener("resize", layout);
  document.addEventListener("fullscreenchange", layout);

  // ---- Fullscreen ---------------------------------------------------------------
  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    else document.documentElement.requestFullscreen().catch(() => {});
  }
  const fullscreenButton = document.getElementById("fullscreen-button");
  fullscreenButton.hidden = !document.fullscreenEnabled;
  fullscreenButton.onclick = toggleFullscreen;

  // ---- Touch screens ----------------------------------------------------------------
  // Their buttons stand for the right mouse button and Alt+M.
  const presses = [];
  document.getElementById("reload-button").onclick = () => presses.push(1);
  document.getElementById("menu-button").onclick = () => presses.push(2);
  const touchScreen = () => document.body.classList.add("touch");
  if (window.matchMedia && window.matchMedia("(pointer: coarse)").matches) touchScreen();
  window.addEventListener("touchstart", touchScreen, { capture: true, passive: true });
  // The help folds away once the player starts.
  const started = () => document.body.classList.add("started");
  window.addEventListener("pointerdown", started, { capture: true, passive: true });

  // ---- The level chooser ------------------------------------------------------------
  // The bundled levels by name, or a file from this computer.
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
  // While the chooser is open the keyboard is its own: the arrows and Tab
  // go from button to button, Enter and Space press one, Esc cancels.
  window.addEventListener("keydown", (e) => {
    if (e.key === "F11") {
      e.preventDefault();
      e.stopImmediatePropagation();
      toggleFullscreen();
      return;
    }
    if (chooser.hidden) return;
    e.preventDefault();
    e.stopImmediatePropagation();
    const buttons = [...chooser.querySelectorAll("button")];
    const at = buttons.indexOf(document.activeElement);
    const step = (by) => buttons[(at + by + buttons.length) % buttons.length].focus();
    if (e.key === "Escape") close("");
    else if (e.key === "Enter" || e.key === " ") { if (at >= 0) buttons[at].click(); }
    else if (e.key === "ArrowDown" || e.key === "ArrowRight" || (e.key === "Tab" && !e.shiftKey)) step(1);
    else if (e.key === "ArrowUp" || e.key === "ArrowLeft" || e.key === "Tab") step(-1);
  }, true);

  // A level link put into the address of the open page.
  let linkChanged = false;
  window.addEventListener("hashchange", () => { linkChanged = true; });

  const page = {
    showMessage(text) { message.textContent = text; },
    setCursor(shape) {  // the game's cursor shapes: arrow, hand, cross
      canvas.style.cursor = ["default", "pointer", "crosshair"][shape] || "default";
    },
    presented: draw,
    setPlayfieldSize(key) {
      size = key;
      layout();
    },
    storedOptions() {
      try { return window.localStorage.getItem("game.options") || ""; } catch (e) { return ""; }
    },
    storeOptions(text) {
      try { window.localStorage.setItem("game.options", text); } catch (e) { /* kept for this visit */ }
    },
    takeLinkChange() {
      const changed = linkChanged;
      linkChanged = false;
      return changed ? 1 : 0;
    },
    takePress() { return presses.shift() || 0; },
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
      screen.hidden = true;
      chooser.hidden = true;
      document.getElementById("ended").hidden = false;
      document.getElementById("again").focus();
    },
  };
  document.getElementById("again").onclick = () => window.location.reload();
  layout();

  // A second visit starts from the files kept by the service worker.
  if ("serviceWorker" in navigator && window.isSecureContext)
    navigator.serviceWorker.register("sw.js").catch((e) => console.warn("No offline copy: " + e));

  window.Module = {
    canvas,
    gamePage: page,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onRuntimeInitialized() { document.getElementById("status").remove(); canvas.focus(); },
  };
})();
