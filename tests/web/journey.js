// The game in a real browser: the page loads without a WebGL error, touch goes through the
// greeting and the menus to level 1, two fingers drive it (gas and steering at once) while a
// rule event is recorded, and after a reload the progress is still there; a save the browser
// refuses is told on screen; the page installs as an app, and offline it still opens from the
// service worker's copy.
//
//   node tests/web/journey.js BUILD_WEB_DIR
// Exit status 77 (ctest's "skipped") with the reason when build-web/, a Chromium or
// playwright-core is missing.
"use strict";
const fs = require("fs");
const http = require("http");
const path = require("path");

const SKIP = 77;
const dir = path.resolve(process.argv[2] || path.join(__dirname, "..", "..", "build-web"));

function skip(why) {
  console.log("SKIPPED: " + why);
  process.exit(SKIP);
}

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const p of (process.env.PATH || "").split(path.delimiter)) {
    for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
      const f = path.join(p, name);
      if (fs.existsSync(f)) return f;
    }
  }
  return null;
}

function loadPlaywright() {
  const places = [path.join(__dirname, "..", "..", ".cache", "web", "node", "node_modules"), ...(process.env.NODE_PATH || "").split(path.delimiter)];
  for (const p of places) {
    try { return require(require.resolve("playwright-core", { paths: [p] })); } catch (e) { /* next */ }
  }
  return null;
}

if (!fs.existsSync(path.join(dir, "index.html"))) skip("no " + dir + "/index.html: run scripts/web-build");
const chromiumPath = findChromium();
if (!chromiumPath) skip("no Chromium on PATH (or CHROMIUM): scripts/web-test-deps installs one");
const pw = loadPlaywright();
if (!pw) skip("no playwright-core: scripts/web-test-deps installs it");

const TYPES = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm", ".data": "application/octet-stream",
                ".webmanifest": "application/manifest+json", ".png": "image/png" };
function serve() {
  const server = http.createServer((req, res) => {
    let p = decodeURIComponent(new URL(req.url, "http://x").pathname);
    if (p.endsWith("/")) p += "index.html";
    const file = path.join(dir, path.normalize(p));
    if (!file.startsWith(dir) || !fs.existsSync(file)) { res.writeHead(404); res.end(); return; }
    res.writeHead(200, { "Content-Type": TYPES[path.extname(file)] || "application/octet-stream" });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((ok) => server.listen(0, "127.0.0.1", () => ok(server)));
}

function check(cond, what) {
  if (!cond) throw new Error(what);
  console.log("ok: " + what);
}

async function main() {
  const server = await serve();
  const url = "http://127.0.0.1:" + server.address().port + "/";
  // A profile of its own (an incognito one cannot install apps), on a phone held sideways.
  const profile = fs.mkdtempSync(path.join(require("os").tmpdir(), "web-journey-"));
  const context = await pw.chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath,
    args: ["--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
           "--disable-background-networking", "--disable-component-update", "--disable-sync", "--no-first-run"],
    viewport: { width: 844, height: 390 }, hasTouch: true, isMobile: true,
  });
  const failures = [];
  try {
    const page = context.pages()[0] || await context.newPage();
    const log = [];
    page.on("console", (m) => log.push(m.text()));
    page.on("pageerror", (e) => failures.push("page error: " + e.message));
    const cdp = await context.newCDPSession(page);

    const query = (name) => page.evaluate((n) => Module.mwQuery(n), name);
    const glError = () => page.evaluate(() => (typeof GLctx !== "undefined" ? GLctx.getError() : -1));
    const frames = () => page.evaluate(() => Module.frames);
    async function until(what, test, seconds = 60) {
      const end = Date.now() + seconds * 1000;
      for (;;) {
        const v = await test();
        if (v) return v;
        if (failures.length) throw new Error(failures.join("; "));
        if (Date.now() > end) throw new Error("timed out waiting for " + what + "\n" + log.slice(-15).join("\n"));
        await page.waitForTimeout(200);
      }
    }
    const shown = (name) => until(name + " shown", async () => { const q = await query(name); return q.found && q.shown ? q : null; });
    // A tap: the finger goes down and up at once, quicker than a frame.
    async function tap(name) {
      const q = await shown(name);
      await page.touchscreen.tap(q.x, q.y);
      await page.waitForTimeout(300);
    }
    async function frameWaits(n) {
      const start = await frames();
      await until(n + " frames", async () => (await frames()) >= start + n);
    }
    async function loadMenu() {
      await until("the first frames", async () => (await frames()) > 5, 120);
      await shown("MAIN_MENU");
      await frameWaits(5);
    }

    await page.goto(url);
    await loadMenu();
    check(await page.evaluate(() => document.getElementById("canvas").getBoundingClientRect().width) === 844 &&
          await page.evaluate(() => document.getElementById("canvas").getBoundingClientRect().height) === 390,
          "the game fills the phone's landscape page");
    check((await glError()) === 0, "the menu draws without a WebGL error");
    const install = await cdp.send("Page.getInstallabilityErrors");
    check(install.installabilityErrors.length === 0,
          "the page installs as an app " + JSON.stringify(install.installabilityErrors));

    await tap("CONGRATS_POPUP/giveReward");
    await until("the greeting to close", async () => !(await query("CONGRATS_POPUP")).shown);
    const cash = (await query("playerCashText")).label;
    check(cash && cash !== "100", "the welcome gift is collected by touch (cash " + cash + ")");
    await tap("OnClick_Career");
    await tap("Environment 1");
    await tap("Level 1");
    await until("the driving scene", async () => (await query("MobileControls/Gas")).shown, 120);
    await frameWaits(20);
    check(true, "touch reached level 1");

    const belt = await query("seatBeltBtn");
    if (belt.found && belt.shown) await tap("seatBeltBtn");
    // Gas with one finger and steering with another, held together.
    const gas = await shown("MobileControls/Gas"), right = await shown("MobileControls/Right");
    const p1 = { x: gas.x, y: gas.y, id: 1 }, p2 = { x: right.x, y: right.y, id: 2 };
    await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [p1] });
    await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [p1, p2] });
    let speed = 0;
    const report = () => page.evaluate(() => {
      try { return JSON.parse(FS.readFile("/saves/last_run_report.json", { encoding: "utf8" })); } catch (e) { return null; }
    });
    await until("the car to move and a rule event", async () => {
      await cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: [p1, p2] });
      speed = Math.max(speed, parseFloat((await query("Speed")).label) || 0);
      const r = await report();
      // One while driving: the belt's is earned standing still.
      return speed > 5 && r && r.events && r.events.some((e) => e.speed > 1);
    }, 120);
    await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    const events = (await report()).events;
    check(true, "two fingers drove the car (" + speed + " km/h) to a rule event: " + events.map((e) => e.rule).join(", "));
    // Numbers in messages are written as the desktop writes them ("40", never "4e+01").
    check(events.every((e) => !/\de[+-]\d/.test(e.rule + " " + e.reason)), "the messages' numbers read as on the desktop");
    check((await glError()) === 0, "the level draws without a WebGL error");
    const xp = (await report()).events.reduce((s, e) => s + (e.xpChange || 0), 0);
    await until("the saves to reach IndexedDB", () => page.evaluate(() => !Module.mwPersistState().pending));

    await page.reload();
    await loadMenu();
    check(!(await query("CONGRATS_POPUP")).shown, "after a reload the greeting is not offered again");
    check((await query("playerCashText")).label === cash, "after a reload the cash is kept (" + cash + ")");
    const r2 = await report();
    check(r2 && r2.events.length === events.length, "after a reload the run report is kept");
    check(xp === 0 || (await query("XPText")).label !== "0", "after a reload the XP is kept (" + (await query("XPText")).label + ")");

    // A browser that refuses to store (its quota): the game says so as it does for a full disk.
    await page.evaluate(() => {
      Module.realSyncfs = FS.syncfs;
      FS.syncfs = (populate, done) => { const e = new Error("quota exceeded"); e.name = "QuotaExceededError"; done(e); };
    });
    await tap("OnClick_Settings");
    await tap("toggleLongMessages");
    const notice = await until("the storage notice", async () => (await query("MAIN_MENU")).notice || null, 20);
    check(/^Progress will not be kept: No space left on device/.test(notice), "a refused save is told: " + notice);
    await page.evaluate(() => { FS.syncfs = Module.realSyncfs; });
    await tap("toggleLongMessages");  // back as it was, and stored
    await until("the saves to reach IndexedDB", () => page.evaluate(() => !Module.mwPersistState().pending && !Module.mwPersistState().failure));

    await until("the service worker to take the page", () => page.evaluate(() => !!navigator.serviceWorker.controller), 30)
      .catch(async () => { await page.reload(); await until("the service worker", () => page.evaluate(() => !!navigator.serviceWorker.controller), 30); });
    await context.setOffline(true);
    await page.reload();
    await loadMenu();
    check((await query("playerCashText")).label === cash, "offline, the page opens from its copy with the progress");
    check((await glError()) === 0, "no WebGL error");
  } catch (e) {
    failures.push(e.message);
  } finally {
    await context.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  if (failures.length) {
    console.log("FAILED: " + failures.join("\n"));
    process.exit(1);
  }
}

main().catch((e) => { console.log("FAILED: " + e.stack); process.exit(1); });
