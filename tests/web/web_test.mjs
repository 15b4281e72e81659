// The game's web page in headless Chromium, played as a player would: clicks
// and keys on the canvas, checked on the canvas's pixels, the page's text and
// the console. Every wait is bounded.
//
//   node web_test.mjs PAGE_DIR
//
// Needs puppeteer-core (npm ci in this folder) and Debian's chromium.
import crypto from "node:crypto";
import http from "node:http";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import puppeteer from "puppeteer-core";

const pageDir = path.resolve(process.argv[2] || "build/web");
const chromium = process.env.CHROMIUM || "/usr/bin/chromium";
const W = 800, H = 600;
// The start screen's buttons, as the game places them.
const BUTTONS = {
  newGame: { x: 216, y: 16, w: 321, h: 81 },
  loadGame: { x: 221, y: 128, w: 321, h: 81 },
  option: { x: 221, y: 248, w: 321, h: 81 },
  quit: { x: 221, y: 360, w: 321, h: 81 },
};
const CREDITS = { x: 0, y: 450, w: W, h: 150 };
// The options panel over the buttons: its rows start 56 pixels below its
// top (16), 34 pixels high each: sound, then the playfield's size.
const OPTION_ROWS = { x: 300, sound: 16 + 56 + 17, size: 16 + 56 + 34 + 17, edit: 16 + 56 + 6 * 34 + 17 };
// The level editor, 1024 by 768: its playfield at the top left, its buttons
// at the bottom right.
const EDITOR = { w: 1024, h: 768, test: { x: 912, y: 631 }, save: { x: 912, y: 669 }, link: { x: 912, y: 707 }, grab: 50 };

// ---- A static server for the page's folder ----------------------------------
const TYPES = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
                ".data": "application/octet-stream", ".txt": "text/plain",
                ".webmanifest": "application/manifest+json", ".png": "image/png", ".svg": "image/svg+xml" };
function serve(dir) {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, "http://x").pathname).replace(/^\/+/, "") || "index.html";
    const file = path.join(dir, name);
    if (!file.startsWith(dir + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { "Content-Type": TYPES[path.extname(file)] || "application/octet-stream" });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

// ---- Checks -----------------------------------------------------------------
const failures = [];
let current = "";
function check(ok, what) {
  if (!ok) {
    failures.push(`${current}: ${what}`);
    console.log(`  FAILED: ${what}`);
  }
  return ok;
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
async function waitFor(what, ms, probe) {
  const end = Date.now() + ms;
  for (;;) {
    const value = await probe();
    if (value) return value;
    if (Date.now() > end) {
      check(false, `timed out after ${ms} ms waiting for ${what}`);
      return null;
    }
    await sleep(50);
  }
}

// ---- The page ---------------------------------------------------------------
class Game {
  constructor(page) {
    this.page = page;
    this.errors = [];
    this.log = [];
    page.on("console", (m) => {
      this.log.push(m.text());
      if (m.type() === "error") this.errors.push(m.text());
    });
    page.on("pageerror", (e) => this.errors.push(String(e.stack || e)));
  }
  async open(url) {
    await this.page.goto(url, { waitUntil: "load", timeout: 20000 });
    return waitFor("the game to start", 20000, () => this.log.includes("The game has started."));
  }
  // The canvas's pixels as RGBA, 800 by 600.
  async pixels() {
    const data = await this.page.evaluate(() => {
      const c = document.getElementById("canvas");
      const d = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
      let s = "";
      for (let i = 0; i < d.length; i += 0x8000) s += String.fromCharCode.apply(null, d.subarray(i, i + 0x8000));
      return btoa(s);
    });
    return Buffer.from(data, "base64");
  }
  // Clicks at a playfield point, mapped to the scaled canvas on the page.
  async pagePoint(x, y) {
    const box = await this.page.$eval("#canvas", (c) => {
      const r = c.getBoundingClientRect();
      return { left: r.left, top: r.top, sx: r.width / c.width, sy: r.height / c.height };
    });
    return [box.left + (x + 0.5) * box.sx, box.top + (y + 0.5) * box.sy];
  }
  async click(x, y, button = "left") {
    const [px, py] = await this.pagePoint(x, y);
    await this.page.mouse.click(px, py, { button });
  }
  async moveTo(x, y) {
    const [px, py] = await this.pagePoint(x, y);
    await this.page.mouse.move(px, py);
  }
  // Keeps the canvas as it is now, in the page, to compare later frames with.
  async keepBackground() {
    await this.page.evaluate(() => {
      const c = document.getElementById("canvas");
      window.testBackground = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
    });
  }
  // The box around the pixels that differ from the kept background, found in
  // the page itself: fast enough to aim at a walker.
  // Only pixels inside `within` count, when given.
  async changed(within = null) {
    return this.page.evaluate((r) => {
      const c = document.getElementById("canvas");
      const a = c.getContext("2d").getImageData(0, 0, c.width, c.height).data, b = window.testBackground;
      let n = 0, x0 = c.width, y0 = c.height, x1 = -1, y1 = -1;
      for (let y = 0, i = 0; y < c.height; ++y)
        for (let x = 0; x < c.width; ++x, i += 4)
          if ((!r || (x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1)) &&
              (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2])) {
            ++n;
            if (x < x0) x0 = x;
            if (x > x1) x1 = x;
            if (y < y0) y0 = y;
            if (y > y1) y1 = y;
          }
      return { n, x0, y0, x1, y1, cx: (x0 + x1) / 2, cy: (y0 + y1) / 2, t: performance.now() };
    }, within);
  }
  async clickButton(b) { await this.click(b.x + b.w / 2, b.y + b.h / 2); }
  async tap(x, y) {
    const [px, py] = await this.pagePoint(x, y);
    await this.page.touchscreen.tap(px, py);
  }
  // Alt+M, with the pointer where no button is.
  async altM() {
    await this.moveTo(5, 595);
    await this.page.keyboard.down("Alt");
    await this.page.keyboard.press("KeyM");
    await this.page.keyboard.up("Alt");
  }
  // Where the playfield is shown on the page, in page pixels.
  async screenBox() {
    return this.page.$eval("#screen", (e) => {
      const r = e.getBoundingClientRect();
      return { width: Math.round(r.width), height: Math.round(r.height) };
    });
  }
  // The mean colour of the picture shown and of the canvas the game draws on.
  async meanColours() {
    return this.page.evaluate(() => ["view", "canvas"].map((id) => {
      const c = document.getElementById(id);
      const d = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
      const sum = [0, 0, 0];
      for (let i = 0; i < d.length; i += 4) for (let k = 0; k < 3; ++k) sum[k] += d[i + k];
      return sum.map((v) => Math.round(v / (d.length / 4)));
    }));
  }
  async visible(selector) {
    return this.page.$eval(selector, (e) => !e.hidden && e.offsetParent !== null).catch(() => false);
  }
  async text(selector) { return this.page.$eval(selector, (e) => e.textContent); }
}

function lit(px, r) {  // pixels of a rectangle that are not black
  let n = 0;
  for (let y = r.y; y < r.y + r.h; ++y)
    for (let x = r.x; x < r.x + r.w; ++x) {
      const i = (y * W + x) * 4;
      if (px[i] | px[i + 1] | px[i + 2]) ++n;
    }
  return n;
}
function differing(a, b) {  // the box around the pixels that differ, and their count
  let n = 0, x0 = W, y0 = H, x1 = -1, y1 = -1;
  for (let y = 0; y < H; ++y)
    for (let x = 0; x < W; ++x) {
      const i = (y * W + x) * 4;
      if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) {
        ++n;
        x0 = Math.min(x0, x); x1 = Math.max(x1, x); y0 = Math.min(y0, y); y1 = Math.max(y1, y);
      }
    }
  return { n, x0, y0, x1, y1, cx: (x0 + x1) / 2, cy: (y0 + y1) / 2 };
}
async function startScreenShown(game) {
  const px = await game.pixels();
  return Object.values(BUTTONS).every((b) => lit(px, b) > 1000) && lit(px, CREDITS) > 200 ? px : null;
}

// One walker, "Menr" at 100, 380, shown 1.5 s after the load.
const ONE_WALKER = "0\r\nMenr\r\n100\r\n380\r\n1500\r\n";
const base64url = (s) => Buffer.from(s, "latin1").toString("base64").replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");

// Runs in the page before its scripts: notes when the game's sound output
// carries something audible (testSound.loud) and whether it still does.
function listenToTheSound() {
  const sound = { loud: false, last: 0, playing: () => performance.now() - sound.last < 150 };
  window.testSound = sound;
  const make = AudioContext.prototype.createScriptProcessor;
  AudioContext.prototype.createScriptProcessor = function (...args) {
    const node = make.apply(this, args);
    let handler = null;
    Object.defineProperty(node, "onaudioprocess", {
      get: () => handler,
      set: (h) => {
        handler = h;
        node.addEventListener("audioprocess", (e) => {
          h.call(node, e);
          for (let c = 0; c < e.outputBuffer.numberOfChannels; ++c)
            if (e.outputBuffer.getChannelData(c).some((v) => Math.abs(v) > 0.01)) {
              sound.loud = true;
              sound.last = performance.now();
            }
        });
      },
    });
    return node;
  };
}

// Shoots a little ahead of the one walker on the playfield, into its path:
// the shot's mark stays a quarter of a second, so the walker walks into it
// even when the shot lands late on a busy machine. A miss is tried again.
// `fire(x, y)` shoots; `reload`, when given, runs after every sixth shot.
// Only changes inside `within` count. True once a shot broke the walker up.
async function shootTheWalker(game, { fire, reload = null, within = null }) {
  for (let shot = 0; shot < 12; ++shot) {
    if (reload && shot > 0 && shot % 6 === 0) await reload();
    const a = await game.changed(within);
    await sleep(60);
    const b = await game.changed(within);
    const dir = Math.sign(b.cx - a.cx);
    const x = dir > 0 ? b.x1 + 12 : b.x0 - 12;
    if (dir === 0 || x < 10 || x > 570) {  // about to turn at an edge
      await sleep(300);
      continue;
    }
    await fire(x, Math.round(b.y0 + (b.y1 - b.y0) * 0.4));
    await sleep(350);
    const c = await game.changed(within);
    await sleep(150);
    const d = await game.changed(within);
    if (process.env.DEBUG) console.log(JSON.stringify({ a, b, x, c, d }));
    // It stopped walking (it would have gone 20 pixels and more); its
    // pieces change shape as it breaks up.
    if (d.n > 0 && Math.abs(d.cx - c.cx) < 12) return true;
  }
  return false;
}

// ---- The cases ----------------------------------------------------------------
const cases = {
  async "the page loads and shows the start screen"(game, url) {
    const t0 = Date.now();
    check(await game.open(url), "the game did not start");
    const px = await waitFor("the start screen's four buttons and credits", 5000, () => startScreenShown(game));
    if (px) console.log(`  first start screen ${Date.now() - t0} ms after the page was asked for`);
    check(game.errors.length === 0, `console errors: ${game.errors.join(" | ")}`);
    check((await game.page.title()).length > 0, "the page has no title");
    check((await game.text("#help")).includes("Alt+M"), "the line of help is missing");
    // Fitted to the page by default; the picture shown is the canvas's.
    const box = await game.screenBox();
    check(box.width === 1024 && box.height === 768, `the playfield is shown at ${box.width} x ${box.height}, not fitted to 1024 x 768`);
    const [shown, drawn] = await game.meanColours();
    check(shown.every((c, i) => Math.abs(c - drawn[i]) < 4), `the page shows ${shown}, the game drew ${drawn}`);
  },

  async "a bundled level: walkers appear after their delays, Alt+M goes back"(game, url) {
    await game.open(url);
    const start = await waitFor("the start screen", 5000, () => startScreenShown(game));
    await game.clickButton(BUTTONS.loadGame);
    check(await waitFor("the level chooser", 3000, () => game.visible("#chooser")), "no chooser");
    const names = await game.page.$$eval("#chooser-levels button", (b) => b.map((e) => e.textContent));
    check(names.join(",") === "level1,level2,level3,level4,level5", `bundled levels: ${names}`);
    check(await game.visible("#chooser-file"), "no way to open a file from this computer");
    // level1: walkers at 0.5 s, 2.5 s and 4 s after the load.
    const [first] = await game.page.$$("#chooser-levels button");
    await first.click();
    const moving = async () => {  // pixels changed within 120 ms
      await game.keepBackground();
      await sleep(120);
      return (await game.changed()).n;
    };
    await sleep(1500);
    const one = await moving();
    await sleep(3500);
    const three = await moving();
    check(one > 100, `no walker moves 1.5 s after the load (${one} pixels changed)`);
    check(three > one * 2, `more walkers do not join later (${one} then ${three} pixels changed)`);
    check(!(await game.visible("#chooser")), "the chooser stayed open");

    await game.moveTo(5, 595);  // no button is under the pointer
    await game.page.keyboard.down("Alt");
    await game.page.keyboard.press("KeyM");
    await game.page.keyboard.up("Alt");
    const back = await waitFor("the start screen after Alt+M", 3000, async () => {
      const px = await game.pixels();
      return differing(px, start).n === 0;
    });
    check(back, "Alt+M did not bring back the start screen as it was");
    check(game.errors.length === 0, `console errors: ${game.errors.join(" | ")}`);
  },

  async "a level in the address: played at once, a walker shot breaks up and vanishes"(game, url) {
    await game.open(`${url}#level=${base64url(ONE_WALKER)}`);
    await waitFor("the start screen", 5000, () => startScreenShown(game));
    check((await game.text("#message")).includes("A level came with the link"), "no word of the level in the link");
    await game.clickButton(BUTTONS.loadGame);
    // The load comes a second after the click; the walker 1.5 s later.
    await sleep(1300);
    check((await game.text("#message")) === "", "the word of the link stays after Load Game");
    check(!(await game.visible("#chooser")), "the chooser was shown for a level in the address");
    await game.keepBackground();
    await game.moveTo(400, 300);
    const cursor = () => game.page.$eval("#canvas", (c) => c.style.cursor);
    check(await waitFor("a cross-hair over the playfield", 2000, async () => (await cursor()) === "crosshair"),
          `the cursor over the playfield is "${await cursor()}"`);
    const seen = await waitFor("the walker", 3000, async () => {
      const d = await game.changed();
      return d.n > 200 ? d : null;
    });
    if (!seen) return;
    const hit = await shootTheWalker(game, { fire: (x, y) => game.click(x, y) });
    check(hit, "no shot broke the walker up");
    // The shot's mark and the broken walker are gone a second later.
    const gone = await waitFor("the walker to vanish", 3000, async () => (await game.changed()).n === 0);
    check(gone, "the walker did not vanish");
    check(game.errors.length === 0, `console errors: ${game.errors.join(" | ")}`);
  },

  async "a malformed or oversized address gives its message and the start screen"(game, url) {
    for (const [fragment, says] of [["level=***", "cannot be read"],
                                    ["level=" + "A".repeat(90000), "64 KiB"]]) {
      // A query of its own, so the page loads anew rather than only moving to the fragment.
      await game.open(`${url}?${says.length}#${fragment}`);
      check(await waitFor("the start screen", 5000, () => startScreenShown(game)), `no start screen for #${fragment.slice(0, 12)}`);
      const message = await game.text("#message");
      check(message.includes(says), `message "${message}" lacks "${says}"`);
    }
    check(game.errors.length === 0, `console errors: ${game.errors.join(" | ")}`);
  },

  async "a hostile level gives its message and the game goes on"(game, url) {
    const crlf = (lines) => lines.map((l) => l + "\r\n").join("");
    const hostile = [
      ["a picture the game does not have", crlf(["0", "Soldat", "40", "380", "500"]), "'Soldat' not found"],
      ["a name with a trailing blank", crlf(["0", "Menr ", "40", "380", "500"]), "'Menr ' not found"],
      ["binary bytes", "\x00\xff\x01\x80\x1a\r\n\xfe" + "\x9b".repeat(300), null],
      ["huge counts", crlf(["2147483647", "Menr", "2147483647", "-2147483648", "2147483647"]), null],
    ];
    for (const [what, level, says] of hostile) {
      await game.open(`${url}?${encodeURIComponent(what)}#level=${base64url(level)}`);
      const start = await waitFor("the start screen", 5000, () => startScreenShown(game));
      await game.clickButton(BUTTONS.loadGame);
      if (says) {
        const message = await waitFor(`the message for ${what}`, 4000, async () => {
          const m = await game.text("#message");
          return m.includes(says) ? m : null;
        });
        check(message, `${what}: the page says "${await game.text("#message")}"`);
      } else {
        await sleep(1500);  // the load comes a second after the click
      }
      // The game still answers: Alt+M brings back the start screen.
      await game.moveTo(5, 595);
      await game.page.keyboard.down("Alt");
      await game.page.keyboard.press("KeyM");
      await game.page.keyboard.up("Alt");
      const back = await waitFor(`the start screen after ${what}`, 3000, async () =>
        differing(await game.pixels(), start).n === 0);
      check(back, `${what}: Alt+M did not bring back the start screen`);
    }
    check(game.errors.length === 0, `console errors: ${game.errors.join(" | ")}`);
  },

  async "a hidden tab: soldiers keep their spacing"(game, url) {
    // Two soldiers at the same place, on 1 s and 1.8 s after the load.
    const level = "2\r\n\r\n0\r\n0\r\n0\r\nMenr\r\n60\r\n400\r\n1000\r\nMenr\r\n60\r\n400\r\n1800\r\n";
    await game.open(`${url}#level=${base64url(level)}`);
    await waitFor("the start screen", 5000, () => startScreenShown(game));
    await game.clickButton(BUTTONS.loadGame);
    // The load comes a second after the click; another tab comes to the
    // front before the first soldier, for three seconds.
    await sleep(1200);
    const other = await game.page.browser().newPage();
    await other.bringToFront();
    await sleep(3000);
    await game.page.bringToFront();
    await other.close();
    // How far apart the two red vests stand in the band where they walk.
    const gap = () => game.page.evaluate(() => {
      const c = document.getElementById("canvas");
      const d = c.getContext("2d").getImageData(0, 400, c.width, 100).data;
      const count = new Array(c.width).fill(0);
      for (let i = 0; i < d.length; i += 4)
        if (d[i] > 150 && d[i + 1] < 70 && d[i + 2] < 70) ++count[(i / 4) % c.width];
      const groups = [];
      let last = -100;
      count.forEach((n, x) => {
        if (!n) return;
        if (x - last > 20) groups.push({ sum: 0, weight: 0 });
        groups[groups.length - 1].sum += x * n;
        groups[groups.length - 1].weight += n;
        last = x;
      });
      if (groups.length !== 2 || groups.some((g) => g.weight <= 30)) return null;
      return Math.round(groups[1].sum / groups[1].weight - groups[0].sum / groups[0].weight);
    });
    const spacing = await waitFor("both soldiers", 4000, gap);
    // 0.8 s of walking at 60 steps of 5 pixels a second: 240 pixels, fewer
    // when the browser is starved of frames; bunched they would be one.
    check(spacing >= 120 && spacing <= 255, `the soldiers stand ${spacing} pixels apart, not about 240`);
  },

  async "the playfield size: fitted by default, chosen under Option, kept across a reload"(game, url) {
    await game.page.setViewport({ width: 1920, height: 1080 });
    const sized = (w, h) => waitFor(`the playfield at ${w} x ${h}`, 3000, async () => {
      const b = await game.screenBox();
      return b.width === w && b.height === h;
    });
    await game.open(url);
    await waitFor("the start screen", 5000, () => startScreenShown(game));
    check(await sized(1440, 1080), "the playfield does not fill the height by default");
    await game.clickButton(BUTTONS.option);
    await sleep(300);
    // After "Fit to screen" comes "1:1".
    await game.click(OPTION_ROWS.x, OPTION_ROWS.size);
    check(await sized(800, 600), "the size row did not choose 1:1");
    const stored = await game.page.evaluate(() => localStorage.getItem("game.options"));
    check(/playfield=1:1/.test(stored || ""), `the options kept: ${stored}`);
    await game.open(url);
    await waitFor("the start screen", 5000, () => startScreenShown(game));
    check(await sized(800, 600), "1:1 was forgotten by the reload");
    // A damaged entry: the page's defaults, and a line on the console.
    await game.page.evaluate(() => localStorage.setItem("game.options", "playfield=huge\n"));
    game.log.length = 0;
    await game.open(url);
    await waitFor("the start screen", 5000, () => startScreenShown(game));
    check(await sized(1440, 1080), "a damaged entry did not give the defaults");
    check(game.log.some((l) => l.includes("damaged")), "no word of the damaged options");
    check(game.errors.length === 0, `console errors: ${game.errors.join(" | ")}`);
  },

  async "a phone: start, shoot, reload and go back by touch alone"(game, url) {
    await game.page.setViewport({ width: 844, height: 390, isMobile: true, hasTouch: true });
    await game.open(url);
    const start = await waitFor("the start screen", 5000, () => startScreenShown(game));
    check(await game.screenBox().then((b) => b.height === 390), "the playfield does not fill the phone's height");
    // The first tap shows the touch buttons; Load Game, then level1 by tap.
    await game.tap(BUTTONS.loadGame.x + 160, BUTTONS.loadGame.y + 40);
    check(await waitFor("the level chooser", 3000, () => game.visible("#chooser")), "a tap on Load Game did nothing");
    const level1 = await game.page.$("#chooser-levels button");
    await level1.tap();
    check(await game.visible("#reload-button") && await game.visible("#menu-button"), "no touch buttons");
    await sleep(1200);  // the load comes a second after the choice
    // A tap on the sky leaves the shot's mark there.
    await game.keepBackground();
    await game.tap(300, 100);
    const mark = await waitFor("the shot's mark", 1000, async () => {
      const d = await game.changed({ x0: 280, y0: 80, x1: 320, y1: 120 });
      return d.n > 20 && Math.abs(d.cx - 300) < 8 && Math.abs(d.cy - 100) < 8 ? d : null;
    });
    check(mark, "a tap on the playfield did not shoot there");
    const hush = async () => {
      check(await waitFor("quiet", 4000, () => game.page.evaluate(() => !window.testSound.playing())), "the sound never stops");
      await game.page.evaluate(() => { window.testSound.loud = false; });
    };
    await hush();
    await game.page.tap("#reload-button");
    check(await waitFor("the reload sound", 2000, () => game.page.evaluate(() => window.testSound.loud)),
          "the reload button played nothing");
    // Two fingers at once reload too.
    await hush();
    const [x1, y1] = await game.pagePoint(200, 200), [x2, y2] = await game.pagePoint(260, 200);
    const session = await game.page.target().createCDPSession();
    await session.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x: x1, y: y1, id: 1 }] });
    await session.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x: x1, y: y1, id: 1 }, { x: x2, y: y2, id: 2 }] });
    await session.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    check(await waitFor("the reload sound after two fingers", 2000, () => game.page.evaluate(() => window.testSound.loud)),
          "a two-finger tap played nothing");
    // The menu button is Alt+M.
    await game.page.tap("#menu-button");
    const back = await waitFor("the start screen", 3000, async () => differing(await game.pixels(), start).n < 2000);
    check(back, "the menu button did not bring back the start screen");
    check(game.errors.length === 0, `console errors: ${game.errors.join(" | ")}`);
  },

  async "Challenge by mouse: a linked level cleared, its best kept in the browser, Esc back"(game, url) {
    await game.open(`${url}#mode=challenge&level=${base64url(ONE_WALKER)}`);
    const start = await waitFor("the start screen", 5000, () => startScreenShown(game));
    await game.clickButton(BUTTONS.loadGame);
    await sleep(1300);
    await game.keepBackground();
    // Below the strip along the top, whose clock changes all the time.
    const field = { x0: 0, y0: 30, x1: 800, y1: 600 };
    check(await waitFor("the walker", 3000, async () => (await game.changed(field)).n > 200), "no walker came");
    // The strip: the sky behind it is darkened.
    const px = await game.pixels();
    const brightness = (y0, y1) => {
      let sum = 0;
      for (let y = y0; y < y1; ++y) for (let x = 0; x < W; ++x) for (let k = 0; k < 3; ++k) sum += px[(y * W + x) * 4 + k];
      return sum / ((y1 - y0) * W * 3);
    };
    check(brightness(2, 24) < brightness(40, 62) / 2, "no strip along the top of the playfield");
    // Another tab in front: the level pauses, and shows it when the tab is back.
    const other = await game.page.browser().newPage();
    await other.bringToFront();
    await sleep(500);
    await game.page.bringToFront();
    await other.close();
    const paused = await waitFor("the Paused band", 2000, async () => {
      const p = await game.pixels();
      let sum = 0;
      for (let x = 0; x < W; ++x) for (let k = 0; k < 3; ++k) sum += p[(330 * W + x) * 4 + k];
      return sum / (W * 3) < 60;
    });
    check(paused, "a hidden tab did not pause the level");
    await game.click(400, 100);  // goes on, and is no shot
    const hit = await shootTheWalker(game, {
      within: field,
      fire: (x, y) => game.click(x, y),
      reload: async () => { await game.click(400, 100, "right"); await sleep(450); },
    });
    check(hit, "no shot hit the walker");
    const key = crypto.createHash("sha256").update(Buffer.from(ONE_WALKER, "latin1")).digest("hex");
    const kept = await waitFor("the best score in the browser", 4000, async () => {
      const scores = await game.page.evaluate(() => localStorage.getItem("game.scores")) || "";
      return new RegExp(`^${key} [1-9][0-9]*$`, "m").test(scores) ? scores : null;
    });
    check(kept, "the level's best score was not kept in the local storage");
    // Esc on the results: the start screen.
    await game.page.keyboard.press("Escape");
    check(await waitFor("the start screen", 3000, async () => differing(await game.pixels(), start).n < 2000),
          "Esc on the results did not bring back the start screen");
    check(game.errors.length === 0, `console errors: ${game.errors.join(" | ")}`);
  },

  async "Challenge on a phone: taps shoot, the pause button holds the walker, a tap goes on"(game, url) {
    await game.page.setViewport({ width: 844, height: 390, isMobile: true, hasTouch: true });
    await game.open(`${url}#mode=challenge&level=${base64url(ONE_WALKER)}`);
    await waitFor("the start screen", 5000, () => startScreenShown(game));
    await game.tap(BUTTONS.loadGame.x + 160, BUTTONS.loadGame.y + 40);
    check(await waitFor("the pause button", 2000, () => game.visible("#pause-button")), "no pause button in Challenge");
    await sleep(1300);
    await game.keepBackground();
    const field = { x0: 0, y0: 30, x1: 800, y1: 600 };
    check(await waitFor("the walker", 3000, async () => (await game.changed(field)).n > 200), "no walker came");
    await game.page.tap("#pause-button");
    await sleep(200);
    const a = await game.changed(field);
    await sleep(600);
    const b = await game.changed(field);
    check(a.n > 0 && a.cx === b.cx && a.n === b.n, `the walker moved while paused (${a.cx} then ${b.cx})`);
    await game.tap(400, 100);  // goes on; no shot
    await sleep(300);
    const c = await game.changed(field);
    await sleep(150);
    const d = await game.changed(field);
    check(c.cx !== d.cx || c.n !== d.n, "the walker did not go on after the tap");
    const hit = await shootTheWalker(game, {
      within: field,
      fire: (x, y) => game.tap(x, y),
      reload: async () => { await game.page.tap("#reload-button"); await sleep(450); },
    });
    check(hit, "no tap hit the walker");
    check(game.errors.length === 0, `console errors: ${game.errors.join(" | ")}`);
  },

  async "the level chooser by keyboard, and a link put into the open page"(game, url) {
    await game.open(url);
    const start = await waitFor("the start screen", 5000, () => startScreenShown(game));
    await game.clickButton(BUTTONS.loadGame);
    check(await waitFor("the level chooser", 3000, () => game.visible("#chooser")), "no chooser");
    const focused = () => game.page.evaluate(() => document.activeElement.textContent);
    check((await focused()) === "level1", "the first level does not have the focus");
    await game.page.keyboard.press("ArrowDown");
    await game.page.keyboard.press("Tab");
    check((await focused()) === "level3", `down and Tab lead to ${await focused()}, not level3`);
    await game.page.keyboard.press("ArrowUp");
    check((await focused()) === "level2", `up leads to ${await focused()}`);
    await game.page.keyboard.press("Escape");
    check(await waitFor("the chooser to close", 2000, async () => !(await game.visible("#chooser"))), "Esc did not cancel");
    await game.altM();
    check(await waitFor("the start screen", 3000, async () => differing(await game.pixels(), start).n === 0), "no start screen");
    await game.clickButton(BUTTONS.loadGame);
    await waitFor("the level chooser", 3000, () => game.visible("#chooser"));
    await game.page.keyboard.press("Enter");
    check(await waitFor("the chooser to close", 2000, async () => !(await game.visible("#chooser"))), "Enter chose nothing");
    // level1's first walker comes 0.5 s after the load, a second after the choice.
    await sleep(1000);
    await game.keepBackground();
    check(await waitFor("level1's walker", 3000, async () => (await game.changed()).n > 200), "Enter did not play level1");

    // A link put into the address now is what the next Load Game plays.
    await game.page.evaluate((level) => { window.location.hash = "level=" + level; }, base64url(ONE_WALKER));
    check(await waitFor("word of the link", 2000, async () => (await game.text("#message")).includes("A level came with the link")),
          "the page did not take the new link");
    await game.altM();
    await waitFor("the start screen", 3000, async () => differing(await game.pixels(), start).n === 0);
    await game.clickButton(BUTTONS.loadGame);
    await sleep(300);
    check(!(await game.visible("#chooser")), "the chooser was shown for the level in the link");
    await sleep(1000);
    await game.keepBackground();
    const walker = await waitFor("the linked level's walker", 3000, async () => {
      const d = await game.changed();
      return d.n > 200 ? d : null;
    });
    check(walker && Math.abs(walker.y1 - 380) < 120, "the linked level was not played");
    check(game.errors.length === 0, `console errors: ${game.errors.join(" | ")}`);
  },

  async "fullscreen by its button"(game, url) {
    await game.open(url);
    await waitFor("the start screen", 5000, () => startScreenShown(game));
    await game.page.click("#fullscreen-button");
    check(await waitFor("fullscreen", 2000, () => game.page.evaluate(() => document.fullscreenElement !== null)),
          "the button did not make the page fullscreen");
    await game.page.click("#fullscreen-button");
    check(await waitFor("the window again", 2000, () => game.page.evaluate(() => document.fullscreenElement === null)),
          "the button did not leave fullscreen");
  },

  async "installable, and a second visit starts without the network"(game) {
    const own = await serve(pageDir);  // a server of its own, stopped below
    const ownUrl = `http://127.0.0.1:${own.address().port}/index.html`;
    await game.open(ownUrl);
    check(await waitFor("the start screen", 5000, () => startScreenShown(game)), "no start screen on the first visit");
    const manifest = await game.page.evaluate(async () => (await fetch("manifest.webmanifest")).json()).catch(() => null);
    check(manifest && manifest.icons && manifest.icons.length > 0 && manifest.start_url, "no manifest with icons");
    const kept = await waitFor("the offline copy", 15000, () => game.page.evaluate(async () => {
      const names = await caches.keys();
      return names.length === 1 && (await (await caches.open(names[0])).keys()).length >= 11;
    }));
    check(kept, "the service worker kept no copy of the page");
    own.closeAllConnections();
    await new Promise((r) => own.close(r));
    game.log.length = 0;
    check(await game.open(ownUrl), "the game did not start without the network");
    check(await waitFor("the start screen", 5000, () => startScreenShown(game)), "no start screen without the network");
  },

  async "a level made and shared in the browser: placed, saved as a download, its link played"(game, url) {
    const downloads = fs.mkdtempSync(path.join(profile, "downloads-"));
    const cdp = await game.page.target().createCDPSession();
    await cdp.send("Page.setDownloadBehavior", { behavior: "allow", downloadPath: downloads });
    await browser.defaultBrowserContext().overridePermissions(new URL(url).origin, ["clipboard-read", "clipboard-write", "clipboard-sanitized-write"]);
    await game.open(url);
    await waitFor("the start screen", 5000, () => startScreenShown(game));
    // Option, "Edit a level", a new level named "mine".
    await game.clickButton(BUTTONS.option);
    await sleep(300);
    await game.click(OPTION_ROWS.x, OPTION_ROWS.edit);
    check(await waitFor("the chooser", 3000, () => game.visible("#chooser")), "\"Edit a level\" showed no chooser");
    check((await game.text("#chooser-title")) === "Edit a level", "the chooser's title");
    check(await game.visible("#chooser-name"), "no name for a new level");
    await game.page.$eval("#chooser-name", (e) => { e.value = ""; });
    await game.page.type("#chooser-name", "mine");
    await game.page.keyboard.press("Enter");
    const editorUp = () => game.page.$eval("#canvas", (c) => c.width === 1024 && c.height === 768);
    check(await waitFor("the editor on the canvas", 3000, editorUp), "the editor did not come up at its size");
    check(await game.screenBox().then((b) => b.width === 1024 && b.height === 768), "the editor does not fill the page");
    // Two soldiers by click; the second's delay typed.
    await game.click(200, 450);
    await game.click(450, 470);
    for (const key of ["2", "5", "0", "0", "Enter"]) await game.page.keyboard.press(key);
    await game.page.keyboard.down("Control");
    await game.page.keyboard.press("KeyS");
    await game.page.keyboard.up("Control");
    const made = "1\r\nMenr\r\n150\r\n400\r\n1000\r\nMenr\r\n400\r\n420\r\n2500\r\n";
    const saved = path.join(downloads, "mine.csh");
    const bytes = await waitFor("the download", 5000, () => fs.existsSync(saved) && fs.readFileSync(saved, "latin1"));
    check(bytes === made, `the download holds ${JSON.stringify(bytes)}`);
    // "Copy link": the page's address and the level, on the clipboard.
    await game.page.evaluate(() => navigator.clipboard.writeText(""));
    await game.click(EDITOR.link.x, EDITOR.link.y);
    const link = await waitFor("the link on the clipboard", 3000, () => game.page.evaluate(() => navigator.clipboard.readText()));
    check(link === `${url}#level=${base64url(made)}`, `the link is ${link}`);
    // Test plays the level on the playfield; Esc comes back, and Esc again
    // leaves the editor.
    const canvasIs = (w, h) => game.page.$eval("#canvas", (c, w, h) => c.width === w && c.height === h, w, h);
    await game.click(EDITOR.test.x, EDITOR.test.y);
    check(await waitFor("the playfield", 3000, () => canvasIs(W, H)), "Test did not show the playfield");
    await game.page.keyboard.press("Escape");
    check(await waitFor("the editor again", 3000, () => canvasIs(EDITOR.w, EDITOR.h)), "Esc did not come back from the test");
    await game.page.keyboard.press("Escape");
    check(await waitFor("the canvas at the playfield's size", 3000, () => canvasIs(W, H)), "Esc did not leave the editor");
    check(game.errors.length === 0, `console errors: ${game.errors.join(" | ")}`);
    if (!link) return;

    // The link in another tab: Load Game plays the level, its soldiers walk.
    const other = new Game(await browser.newPage());
    await other.page.setViewport({ width: 1024, height: 768 });
    await other.open(link);
    await waitFor("the start screen", 5000, () => startScreenShown(other));
    await other.clickButton(BUTTONS.loadGame);
    // The load comes a second after the click, the first soldier a second
    // later: it walks on the grass, in the band the level puts its soldiers.
    let moved = null;
    const walking = async () => {
      await other.keepBackground();
      await sleep(150);
      moved = await other.changed();
      return moved.n > 200 && moved.y0 >= 390 && moved.y1 <= 520;
    };
    check(await waitFor("a soldier walking", 10000, walking), `the shared level's soldiers do not walk: ${JSON.stringify(moved)}`);
    check(other.errors.length === 0, `console errors: ${other.errors.join(" | ")}`);
    await other.page.close();
  },

  async "the editor on a phone: a tap places a soldier, a drag moves it, Save downloads it"(game, url) {
    const downloads = fs.mkdtempSync(path.join(profile, "downloads-"));
    const cdp = await game.page.target().createCDPSession();
    await cdp.send("Page.setDownloadBehavior", { behavior: "allow", downloadPath: downloads });
    await game.page.setViewport({ width: 844, height: 390, isMobile: true, hasTouch: true });
    await game.open(url);
    await waitFor("the start screen", 5000, () => startScreenShown(game));
    await game.tap(BUTTONS.option.x + 160, BUTTONS.option.y + 40);
    await sleep(300);
    await game.tap(OPTION_ROWS.x, OPTION_ROWS.edit);
    check(await waitFor("the chooser", 3000, () => game.visible("#chooser")), "a tap on \"Edit a level\" showed no chooser");
    await game.page.tap("#chooser-name-button");
    check(await waitFor("the editor", 3000, () => game.page.$eval("#canvas", (c, w) => c.width === w, EDITOR.w)), "no editor");
    check(await game.screenBox().then((b) => b.height === 390), "the editor does not fit the phone's height");
    await game.tap(200, 300);
    // A finger on the soldier, moved 300 pixels right and 100 down in steps.
    const touch = async (type, x, y) => {
      const [px, py] = await game.pagePoint(x, y);
      await cdp.send("Input.dispatchTouchEvent", { type, touchPoints: type === "touchEnd" ? [] : [{ x: px, y: py, id: 1 }] });
    };
    await touch("touchStart", 200, 300);
    for (let i = 1; i <= 10; ++i) await touch("touchMove", 200 + 30 * i, 300 + 10 * i);
    await touch("touchEnd", 500, 400);
    await game.tap(EDITOR.save.x, EDITOR.save.y);
    const saved = path.join(downloads, "level.csh");
    const bytes = await waitFor("the download", 5000, () => fs.existsSync(saved) && fs.readFileSync(saved, "latin1"));
    const [count, name, x, y] = (bytes || "").split("\r\n");
    // One page pixel is more than one of the editor's on this screen.
    const near = (v, want) => Math.abs(Number(v) - want) <= 3;
    check(count === "0" && name === "Menr" && near(x, 500 - EDITOR.grab) && near(y, 400 - EDITOR.grab),
          `the dragged soldier was saved as ${JSON.stringify(bytes)}`);
    check(game.errors.length === 0, `console errors: ${game.errors.join(" | ")}`);
  },

  async "Quit shows the end page, and the game can be played again"(game, url) {
    await game.open(url);
    await waitFor("the start screen", 5000, () => startScreenShown(game));
    await game.clickButton(BUTTONS.quit);
    check(await waitFor("the end page", 3000, () => game.visible("#ended")), "no end page");
    check((await game.text("#ended")).includes("The game has ended"), "the end page's text");
    check(!(await game.visible("#canvas")), "the canvas is still shown");
    game.log.length = 0;
    await Promise.all([game.page.waitForNavigation({ timeout: 20000 }), game.page.click("#again")]);
    check(await waitFor("the game to start again", 20000, () => game.log.includes("The game has started.")), "no new game");
    check(await waitFor("the start screen again", 5000, () => startScreenShown(game)), "no start screen after playing again");
  },
};

// ---- Run ----------------------------------------------------------------------
const only = process.env.WEB_TEST_FILTER || "";
const server = await serve(pageDir);
const url = `http://127.0.0.1:${server.address().port}/index.html`;
const profile = fs.mkdtempSync(path.join(os.tmpdir(), "game-web-test-"));
const browser = await puppeteer.launch({
  executablePath: chromium,
  headless: true,
  userDataDir: profile,
  args: ["--no-sandbox", "--disable-gpu", "--no-first-run", "--disable-background-networking",
         "--disable-component-update", "--disable-sync", "--window-size=1024,768",
         "--autoplay-policy=user-gesture-required"],
});
try {
  for (const [name, run] of Object.entries(cases)) {
    if (only && !name.includes(only)) continue;
    current = name;
    console.log(`- ${name}`);
    const page = await browser.newPage();
    await page.setViewport({ width: 1024, height: 768 });
    await page.evaluateOnNewDocument(listenToTheSound);
    try {
      await run(new Game(page), url);
    } catch (e) {
      check(false, `raised ${e.stack || e}`);
    }
    await page.close();
  }
} finally {
  await browser.close();
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
if (failures.length) {
  console.log(`${failures.length} check(s) failed:\n  ${failures.join("\n  ")}`);
  process.exit(1);
}
console.log("all web checks passed");
