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

  // ---- The picture's size -----------------------------------------------------
  // "1:1" one canvas pixel to a page pixel, "whole" the largest whole factor
  // that fits, "fit" the largest picture that fits; a window smaller than
  // the picture shrinks it to fit, whichever is chosen. The canvas is the
  // playfield's size, or the editor's while the editor is in front.
  let size = "fit";
  let pictureWidth = canvas.width, pictureHeight = canvas.height;  // as laid out
  const enlarged = document.createElement("canvas");
  function layout() {
    pictureWidth = canvas.width;
    pictureHeight = canvas.height;
    const room = Math.min(stage.clientWidth / pictureWidth, stage.clientHeight / pictureHeight);
    let scale = room < 1 || size === "fit" ? room : size === "whole" ? Math.floor(room) : 1;
    const w = Math.max(1, Math.floor(pictureWidth * scale)), h = Math.max(1, Math.floor(pictureHeight * scale));
    screen.style.width = w + "px";
    screen.style.height = h + "px";
    const ratio = window.devicePixelRatio || 1;
    view.width = Math.round(w * ratio);
    view.height = Math.round(h * ratio);
    // Enlarged pixel for pixel by the smallest whole factor that reaches the
    // shown size, then smoothly shrunk by less than half: every edge stays
    // sharp, as on the desktop. A shrunk picture is smoothed, never thinned.
    const factor = Math.max(1, Math.ceil(view.width / pictureWidth), Math.ceil(view.height / pictureHeight));
    enlarged.width = pictureWidth * factor;
    enlarged.height = pictureHeight * factor;
    draw();
  }
  function draw() {
    let source = canvas;
    if (enlarged.width !== pictureWidth) {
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
  // Their buttons stand for the right mouse button, Alt+M and, in Challenge, P.
  const presses = [];
  document.getElementById("reload-button").onclick = () => presses.push(1);
  document.getElementById("menu-button").onclick = () => presses.push(2);
  const pauseButton = document.getElementById("pause-button");
  pauseButton.onclick = () => presses.push(3);
  const touchScreen = () => document.body.classList.add("touch");
  if (window.matchMedia && window.matchMedia("(pointer: coarse)").matches) touchScreen();
  window.addEventListener("touchstart", touchScreen, { capture: true, passive: true });
  // The help folds away once the player starts.
  const started = () => document.body.classList.add("started");
  window.addEventListener("pointerdown", started, { capture: true, passive: true });

  // ---- The level chooser ------------------------------------------------------------
  // The bundled levels by name, or a file from this computer; when the
  // editor asks, also a name for a new level, or only the name to save as.
  let answer = null;  // null while open or closed without news
  let pending = false;
  const chooser = document.getElementById("chooser");
  const levels = document.getElementById("chooser-levels");
  const input = document.getElementById("chooser-input");
  const fileButton = document.getElementById("chooser-file");
  const naming = document.getElementById("chooser-naming");
  const nameInput = document.getElementById("chooser-name");
  function close(result) {
    chooser.hidden = true;
    pending = false;
    answer = result;
    canvas.focus();
  }
  // Only a name's plain characters are kept: it becomes a path.
  const plainName = (name) => name.replace(/[^A-Za-z0-9._ -]/g, "_").replace(/^\.+/, "_");
  let uploadDir = "/uploads";
  document.getElementById("chooser-cancel").onclick = () => close("");
  fileButton.onclick = () => input.click();
  input.onchange = () => {
    const file = input.files && input.files[0];
    input.value = "";
    if (!file) return;
    file.arrayBuffer().then((bytes) => {
      const name = plainName(file.name) || "level.csh";
      FS.mkdirTree(uploadDir);
      FS.writeFile(uploadDir + "/" + name, new Uint8Array(bytes));
      close(uploadDir + "/" + name);
    }, () => Module.gamePage.showMessage("The file could not be read."));
  };
  naming.onsubmit = (e) => {
    e.preventDefault();
    let name = plainName(nameInput.value.trim()) || "level";
    if (!/\.csh$/i.test(name)) name += ".csh";
    FS.mkdirTree(uploadDir);
    close(uploadDir + "/" + name);
  };
  // While the chooser is open the keyboard is its own: the arrows and Tab
  // go from field to field, Enter and Space press a button, Esc cancels;
  // the name field takes what is typed.
  window.addEventListener("keydown", (e) => {
    if (e.key === "F11") {
      e.preventDefault();
      e.stopImmediatePropagation();
      toggleFullscreen();
      return;
    }
    if (chooser.hidden) {
      // The editor's Ctrl+S, Ctrl+D and Ctrl+Shift+C are the game's, not the browser's.
      if ((e.ctrlKey || e.metaKey) && /^[sdc]$/i.test(e.key)) e.preventDefault();
      return;
    }
    e.stopImmediatePropagation();
    const typing = document.activeElement === nameInput;
    if (typing && !["Escape", "Enter", "Tab", "ArrowUp", "ArrowDown"].includes(e.key)) return;
    e.preventDefault();
    const fields = [...chooser.querySelectorAll("button, #chooser-name")].filter((b) => b.offsetParent !== null);
    const at = fields.indexOf(document.activeElement);
    const step = (by) => fields[(at + by + fields.length) % fields.length].focus();
    if (e.key === "Escape") close("");
    else if (typing && e.key === "Enter") naming.requestSubmit();
    else if (e.key === "Enter" || e.key === " ") { if (at >= 0) fields[at].click(); }
    else if (e.key === "ArrowDown" || e.key === "ArrowRight" || (e.key === "Tab" && !e.shiftKey)) step(1);
    else if (e.key === "ArrowUp" || e.key === "ArrowLeft" || e.key === "Tab") step(-1);
  }, true);

  // SDL turns keypresses into text and stops their default: the name field's.
  const chooserKeys = (e) => { if (!chooser.hidden) e.stopImmediatePropagation(); };
  window.addEventListener("keypress", chooserKeys, true);
  window.addEventListener("keyup", chooserKeys, true);

  // A level link put into the address of the open page.
  let linkChanged = false;
  window.addEventListener("hashchange", () => { linkChanged = true; });

  const page = {
    showMessage(text) { message.textContent = text; },
    setCursor(shape) {  // the game's cursor shapes: arrow, hand, cross
      canvas.style.cursor = ["default", "pointer", "crosshair"][shape] || "default";
    },
    presented() {
      if (canvas.width !== pictureWidth || canvas.height !== pictureHeight) layout();
      else draw();
    },
    setPlayfieldSize(key) {
      size = key;
      layout();
    },
    // What the game keeps in the browser: "options", "scores".
    stored(name) {
      try { return window.localStorage.getItem("game." + name) || ""; } catch (e) { return ""; }
    },
    store(name, text) {
      try { window.localStorage.setItem("game." + name, text); } catch (e) { /* kept for this visit */ }
    },
    takeLinkChange() {
      const changed = linkChanged;
      linkChanged = false;
      return changed ? 1 : 0;
    },
    takePress() { return presses.shift() || 0; },
    setChallenge(on) { pauseButton.hidden = !on; },
    // `entries`: [label, path] of each level offered; `naming`: 0 no name
    // field, 1 a new level's name, 2 only the name to save as.
    openChooser(title, entries, nameMode, name, uploads) {
      uploadDir = uploads;
      document.getElementById("chooser-title").textContent = title;
      levels.replaceChildren(...entries.map(([label, path]) => {
        const b = document.createElement("button");
        b.textContent = label;
        b.onclick = () => close(path);
        return b;
      }));
      naming.hidden = nameMode === 0;
      fileButton.hidden = nameMode === 2;
      nameInput.value = name;
      document.getElementById("chooser-name-button").textContent = nameMode === 2 ? "Save" : "New level";
      answer = null;
      pending = true;
      chooser.hidden = false;
      if (nameMode === 2) nameInput.focus();
      else (levels.firstChild || fileButton).focus();
    },
    // The editor's link: on the clipboard, or shown to copy by hand where
    // the browser refuses.
    copyText(text) {
      const shown = () => page.showMessage("Copy this link: " + text);
      if (navigator.clipboard && window.isSecureContext) navigator.clipboard.writeText(text).catch(shown);
      else shown();
    },
    // A level saved by the editor, handed to the player as a download.
    download(path) {
      let bytes;
      try {
        bytes = FS.readFile(path);
      } catch (e) {
        page.showMessage("The saved level could not be read back for its download.");
        return;
      }
      const url = URL.createObjectURL(new Blob([bytes], { type: "application/octet-stream" }));
      const a = document.createElement("a");
      a.href = url;
      a.download = path.split("/").pop();
      document.body.append(a);
      a.click();
      a.remove();
      setTimeout(() => URL.revokeObjectURL(url), 60000);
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
