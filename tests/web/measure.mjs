// Figures of the web page in Debian's headless Chromium, for the record, not
// checked: the first frame's time after navigation, on a first visit and on a
// second one served by the page's service worker, and the game's steps per
// second (each step moves a walker, so each changes the canvas).
//
//   node measure.mjs PAGE_DIR
import http from "node:http";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import puppeteer from "puppeteer-core";

const dir = path.resolve(process.argv[2] || "build/web");
const TYPES = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
                ".webmanifest": "application/manifest+json", ".png": "image/png", ".svg": "image/svg+xml" };
const server = http.createServer((req, res) => {
  const name = new URL(req.url, "http://x").pathname.replace(/^\/+/, "") || "index.html";
  const file = path.join(dir, name);
  if (!file.startsWith(dir + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile())
    return res.writeHead(404).end();
  res.writeHead(200, { "Content-Type": TYPES[path.extname(file)] || "application/octet-stream" });
  fs.createReadStream(file).pipe(res);
});
await new Promise((r) => server.listen(0, "127.0.0.1", r));
const profile = fs.mkdtempSync(path.join(os.tmpdir(), "game-web-measure-"));
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || "/usr/bin/chromium", headless: true, userDataDir: profile,
  args: ["--no-sandbox", "--disable-gpu", "--no-first-run", "--disable-background-networking",
         "--disable-component-update", "--disable-sync"],
});
const ONE_WALKER = "0\r\nMenr\r\n40\r\n380\r\n100\r\n";  // shown 0.1 s after the load
const level = Buffer.from(ONE_WALKER, "latin1").toString("base64url");
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 1024, height: 768 });
  // Watches every animation frame for the first drawn pixel of the canvas.
  await page.evaluateOnNewDocument(() => {
    const look = () => {
      const c = document.getElementById("canvas");
      const g = c && c.getContext("2d");
      if (g) {
        const d = g.getImageData(0, 0, c.width, c.height).data;
        for (let i = 0; i < d.length; i += 4)
          if (d[i] | d[i + 1] | d[i + 2]) {
            window.firstFrame = performance.now();
            return;
          }
      }
      requestAnimationFrame(look);
    };
    requestAnimationFrame(look);
  });
  const url = `http://127.0.0.1:${server.address().port}/index.html#level=${level}`;
  const visit = async (which, query) => {
    const t0 = Date.now();
    await page.goto(url.replace("#", `?${query}#`), { waitUntil: "load" });
    const loaded = await page.evaluate(() => performance.getEntriesByType("navigation")[0].loadEventEnd);
    await page.waitForFunction(() => window.firstFrame !== undefined, { timeout: 20000 });
    const first = await page.evaluate(() => window.firstFrame);
    console.log(`${which}: page load event ${loaded.toFixed(0)} ms, first frame ${first.toFixed(0)} ms after navigation ` +
                `(${(first - loaded).toFixed(0)} ms after load; ${Date.now() - t0} ms wall)`);
  };
  await visit("first visit", "first");
  // The second visit once the service worker has kept every file.
  await page.waitForFunction(async () => {
    const names = await caches.keys();
    return names.length > 0 && (await (await caches.open(names[0])).keys()).length >= 11;
  }, { timeout: 20000, polling: 100 });
  await visit("second visit (service worker)", "second");

  // Load Game: the level from the address, its walker shown 0.1 s after the load.
  const box = await page.$eval("#canvas", (c) => c.getBoundingClientRect().toJSON());
  await page.mouse.click(box.left + 381 * box.width / 800, box.top + 168 * box.height / 600);
  await new Promise((r) => setTimeout(r, 1500));
  // Every game step moves the walker: count the animation frames in which
  // its band of the canvas changed, over two seconds.
  const { frames, changes, seconds } = await page.evaluate(() => new Promise((resolve) => {
    const c = document.getElementById("canvas"), g = c.getContext("2d");
    let last = null, frames = 0, changes = 0;
    const t0 = performance.now();
    const look = () => {
      const d = new Uint32Array(g.getImageData(0, 380, c.width, 100).data.buffer);
      if (last && d.some((v, i) => v !== last[i])) ++changes;
      last = d;
      ++frames;
      const t = performance.now() - t0;
      if (t < 2000) requestAnimationFrame(look);
      else resolve({ frames, changes, seconds: t / 1000 });
    };
    requestAnimationFrame(look);
  }));
  console.log(`steps per second ${(changes / seconds).toFixed(1)} (animation frames per second ${(frames / seconds).toFixed(1)})`);
} finally {
  await browser.close();
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
