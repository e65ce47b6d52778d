// The browser version's tests: Debian's chromium, headless with software WebGL2, driven through
// puppeteer-core, on the page scripts/web builds. Run by scripts/test --web:
//   node --test web/test/browser.test.mjs
// TANKLINE_WEB_DIR: the built page (build-web), TANKLINE_BIN: the desktop binary (build/tankline),
// CHROMIUM: the browser, TANKLINE_WEB_SHOTS: a folder for screenshots, TANKLINE_WEB_CONSOLE=1:
// the pages' console lines in the output.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { once } from 'node:events';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const pageDir = process.env.TANKLINE_WEB_DIR || path.join(here, '../../build-web');
const shots = process.env.TANKLINE_WEB_SHOTS || '';
const nativeBin = process.env.TANKLINE_BIN || path.join(here, '../../build/tankline');
let server, base, browser;

before(async () => {
  // Served as any static server serves files, with no headers of the game's own: the page needs
  // neither cross-origin isolation nor anything else of the server.
  server = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', pageDir],
                 { stdio: ['ignore', 'pipe', 'ignore'] }); // its stderr: a line a request
  const [line] = await once(server.stdout, 'data');
  base = `http://127.0.0.1:${String(line).match(/port (\d+)/)[1]}/`;
  browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox',
           // As on a phone: sound only after a gesture on the page itself.
           '--autoplay-policy=document-user-activation-required'],
  });
});

after(async () => {
  await browser?.close();
  server?.kill();
});

// A page of the game in its own browser profile (its own IndexedDB), with every console error and
// uncaught exception collected.
async function open(context, query = '', viewport = { width: 1280, height: 720 }) {
  const page = await context.newPage();
  page.errors = [];
  page.on('console', (m) => { if (m.type() === 'error') page.errors.push(m.text()); });
  page.on('pageerror', (e) => page.errors.push(String(e)));
  if (process.env.TANKLINE_WEB_CONSOLE) page.on('console', (m) => console.log('console: ' + m.text()));
  await page.setViewport(viewport);
  if (query !== null) await page.goto(base + 'index.html' + query);
  return page;
}

// Runs fn in the page as its own script would: page.evaluate counts as a gesture of the player's,
// which lets sound and full screen start.
async function run(page, fn, ...args) {
  page.cdp ??= await page.createCDPSession();
  const { result, exceptionDetails } = await page.cdp.send('Runtime.evaluate', {
    expression: `(${fn})(...${JSON.stringify(args)})`, returnByValue: true, awaitPromise: true });
  if (exceptionDetails) throw new Error(exceptionDetails.exception?.description || exceptionDetails.text);
  return result.value;
}

const state = (page) => run(page, () => window.tanklineState && window.tanklineState());

async function until(page, what, check, seconds = 60, read = () => state(page)) {
  const end = Date.now() + seconds * 1000;
  let last = null;
  while (Date.now() < end) {
    last = await read().catch(() => null);
    if (last && check(last)) return last;
    await new Promise((r) => setTimeout(r, 100));
  }
  assert.fail(`${what}: not within ${seconds} s; last state: ${JSON.stringify(last && { scene: last.scene, level: last.level, canvases: last.canvases }).slice(0, 1500)}`);
}

// A phone held in landscape.
const phone = { width: 740, height: 360, hasTouch: true, isMobile: true, isLandscape: true, deviceScaleFactor: 1 };

const shown = (s, p) => Object.values(s.canvases || {}).some((paths) => paths.includes(p));

// The centre of a UI element in page (CSS) pixels.
async function centre(page, elementPath) {
  const r = await run(page, (p) => window.tanklineRect(p), elementPath);
  assert.ok(r, `${elementPath} is not on the screen`);
  return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
}

async function shoot(page, name) {
  if (shots) await page.screenshot({ path: path.join(shots, name + '.png') });
}

async function acceptConsent(page) {
  await until(page, 'the consent panel', (s) => shown(s, 'ConsentCanvas/TermsPanel/Card/Accept'), 30);
  const p = await centre(page, 'ConsentCanvas/TermsPanel/Card/Accept');
  await page.mouse.click(p.x, p.y);
  return until(page, 'the main menu after Accept', (s) => s.scene === 'MainMenu', 40);
}

// Fingers on the page's touch screen (DevTools touch events, trusted as a real screen's).
async function fingers(page) {
  const cdp = await page.createCDPSession();
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  return {
    cdp,
    touch,
    async tap(elementPath) {
      const p = await centre(page, elementPath);
      await touch('touchStart', [{ x: p.x, y: p.y, id: 1 }]);
      await touch('touchEnd', []);
    },
  };
}

// The change of heading since `from`, in degrees, in (-180, 180].
const turnedSince = (from, to) => ((to.heading - from.heading + 540) % 360) - 180;
const vehicle = (page) => page.evaluate(() => window.tanklineVehicle());
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const saved = (s, key) => s.saved[key] && s.saved[key].value;
const syncDone = (page) => page.waitForFunction(() => !Module.tanklineSyncing(), { timeout: 20000 });

describe('the page', () => {
  test('downloads at most 25 MB', () => {
    const files = ['index.html', 'index.js', 'index.wasm', 'index.data'];
    const bytes = files.reduce((sum, f) => sum + fs.statSync(path.join(pageDir, f)).size, 0);
    console.log(`# page download ${(bytes / 1e6).toFixed(1)} MB`);
    assert.ok(bytes <= 25e6, `${bytes} bytes`);
  });

  test('starts from a plain static server without console errors, and a click on Accept brings the menu', async () => {
    const context = await browser.createBrowserContext();
    const started = Date.now();
    const page = await open(context);
    await until(page, 'the consent panel', (s) => shown(s, 'ConsentCanvas/TermsPanel/Card/Accept'), 30);
    console.log(`# consent panel after ${((Date.now() - started) / 1000).toFixed(2)} s`);
    // No shared memory to be had: the game runs on the page's one thread.
    assert.equal(await page.evaluate(() => self.crossOriginIsolated), false);
    await shoot(page, 'consent-1280x720');
    const s = await acceptConsent(page);
    assert.equal(s.scene, 'MainMenu');
    await new Promise((r) => setTimeout(r, 1500));
    await shoot(page, 'menu-1280x720');
    assert.deepEqual(page.errors, []);
    await context.close();
  });

  // The same moment drawn by the page and by the desktop, at the fixed step, on a new player's data.
  // `edges`: the share of pixels that may differ by more, as where two rasterisers put a
  // triangle's edge on neighbouring pixels (none on the flat screens of the UI).
  const sameFrames = [
    { what: 'the start-up screen with the consent question', query: '?frames=1', args: ['--frames', '1'], edges: 0 },
    // Driving under the refinery's gantry: the truck's steel tank and the refinery's tanks, whose
    // colours the page once drew blue and magenta while the rest of the scene was right.
    { what: "level 1's refinery after START", query: '?level=1&autopilot=1&frames=150',
      args: ['--level', '1', '--autopilot', '--frames', '150'], edges: 0.002 },
  ];
  for (const { what, query, args, edges } of sameFrames) {
    test(`draws ${what} as the desktop renderer does, within a few levels a pixel`, async () => {
      const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tankline-frame-'));
      const png = path.join(dir, 'native.png');
      execFileSync(nativeBin, ['--headless', '--render', '--size', '1280x720', '--data-dir', dir, ...args, '--screenshot', png],
                   { env: { ...process.env, ALSOFT_DRIVERS: 'null', SDL_AUDIODRIVER: 'dummy' }, stdio: 'ignore' });
      const native = fs.readFileSync(png).toString('base64');
      fs.rmSync(dir, { recursive: true, force: true });
      const context = await browser.createBrowserContext();
      const page = await open(context, query);
      // The run's last frame: once the game has closed at the end of its frames.
      await page.waitForFunction(() => /has closed/.test(document.getElementById('message')?.textContent) &&
                                       window.tanklineFrame && window.tanklineFrame(), { timeout: 60000 });
      const d = await page.evaluate(async (nativeBase64) => {
        const pixels = async (bytes) => {
          const image = await createImageBitmap(new Blob([bytes], { type: 'image/png' }),
                                                { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
          const canvas = new OffscreenCanvas(image.width, image.height);
          const g = canvas.getContext('2d');
          g.drawImage(image, 0, 0);
          return g.getImageData(0, 0, image.width, image.height);
        };
        const a = await pixels(window.tanklineFrame());
        const b = await pixels(Uint8Array.from(atob(nativeBase64), (c) => c.charCodeAt(0)));
        if (a.width !== b.width || a.height !== b.height) return { size: `${a.width}x${a.height} against ${b.width}x${b.height}` };
        let sum = 0, worst = 0, off = 0;
        const n = a.width * a.height;
        for (let i = 0; i < a.data.length; i += 4) {
          const v = Math.max(Math.abs(a.data[i] - b.data[i]), Math.abs(a.data[i + 1] - b.data[i + 1]), Math.abs(a.data[i + 2] - b.data[i + 2]));
          sum += v;
          worst = Math.max(worst, v);
          if (v > 4) ++off;
        }
        return { mean: sum / n, worst, off: off / n };
      }, native);
      console.log(`# ${what} against the desktop's: ${JSON.stringify(d)}`);
      assert.equal(d.size, undefined, d.size);
      assert.ok(d.off <= edges, `${(d.off * 100).toFixed(3)} % of the pixels differ by more than 4 levels (worst ${d.worst})`);
      assert.ok(d.mean <= 1, `the pixels differ by ${d.mean} levels on average`);
      await context.close();
    });
  }

  test('without WebGL2 shows why instead of a blank canvas', async () => {
    const context = await browser.createBrowserContext();
    const page = await open(context, null);
    await page.evaluateOnNewDocument(() => {
      const real = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return kind === 'webgl2' ? null : real.call(this, kind, ...rest);
      };
    });
    await page.goto(base + 'index.html');
    const text = await page.$eval('#message', (m) => (getComputedStyle(m).display === 'none' ? '' : m.textContent));
    assert.match(text, /needs WebGL2/);
    assert.equal(await page.evaluate(() => typeof window.tanklineState), 'undefined'); // the game never started
    await context.close();
  });

  test('a canvas the game cannot draw on closes it with a message; the page is not held', async () => {
    const context = await browser.createBrowserContext();
    const page = await open(context, null);
    await page.evaluateOnNewDocument(() => {
      const real = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return this.id === 'canvas' ? null : real.call(this, kind, ...rest);
      };
    });
    await page.goto(base + 'index.html');
    await page.waitForFunction(() => getComputedStyle(document.getElementById('message')).display !== 'none',
                               { timeout: 30000 });
    assert.match(await page.$eval('#message', (m) => m.textContent), /has closed/);
    await context.close();
  });

  test('a second tab of the game is refused while the first runs', async () => {
    const context = await browser.createBrowserContext();
    const first = await open(context);
    await until(first, 'the first tab', (s) => s.scene !== '', 30);
    const second = await open(context);
    await second.waitForFunction(() => getComputedStyle(document.getElementById('message')).display !== 'none');
    assert.match(await second.$eval('#message', (m) => m.textContent), /already open in another tab/);
    await context.close();
  });
});

describe('playing', () => {
  test('level 1 by the autopilot is completed, and coins and unlocks survive a reload, and a damaged store by the backup a hidden page leaves', async () => {
    const context = await browser.createBrowserContext();
    const page = await open(context);
    await acceptConsent(page);
    const menu = await until(page, 'level 1 open in the menu', (s) => saved(s, 'unlockedlevel') === 1, 20);
    const coinsBefore = saved(menu, 'money') || 0;
    // The page copies its saves to IndexedDB after the frame; leaving before that loses them.
    await syncDone(page);
    await page.goto(base + 'index.html?autopilot=1&level=1');
    const done = await until(page, 'level 1 completed by the autopilot', (s) => s.level && s.level.state === 'completed', 240);
    assert.equal(done.level.result.completed, true);
    await until(page, 'the result panel', (s) => s.level.panels.includes('Result'), 30);
    await shoot(page, 'result-1280x720');
    const coins = saved(done, 'money');
    assert.ok(coins > coinsBefore, `coins ${coins} after ${coinsBefore}`);
    assert.equal(saved(done, 'unlockedlevel'), 2);
    // The player turns to another tab: the hidden page leaves a backup, as the desktop's exit does.
    const other = await context.newPage();
    await other.bringToFront();
    await page.waitForFunction(() => FS.readdir('/data').includes('settings.db.bak'), { timeout: 10000 });
    await other.close();
    await page.bringToFront();
    await syncDone(page);
    await page.goto(base + 'index.html');
    const again = await until(page, 'the game after the reload', (s) => s.scene !== '' && s.saved, 30);
    assert.equal(saved(again, 'money'), coins);
    assert.equal(saved(again, 'unlockedlevel'), 2);
    // A store damaged after its header comes back from that backup.
    await damageStore(context, page, 100);
    await page.goto(base + 'index.html');
    const restored = await until(page, 'the notice', (s) => shown(s, 'SaveNotice/Notice/Card/Ok'), 30);
    const n = await notice(page);
    assert.equal(n.title, 'SAVED PROGRESS DAMAGED');
    assert.match(n.body, /^Your saved progress could not be read\. The backup of .+ was restored\. The damaged file was kept as \/data\/settings\.db\.damaged-/);
    assert.equal(saved(restored, 'money'), coins);
    assert.equal(saved(restored, 'unlockedlevel'), 2);
    assert.deepEqual(page.errors, []);
    await context.close();
  });

  test('level 1 driven by touch on the on-screen controls reaches its completed result', async () => {
    const context = await browser.createBrowserContext();
    const page = await open(context, '?level=1', phone);
    const { tap } = await fingers(page);
    await until(page, 'the briefing', (s) => shown(s, 'LevelCanvas/Panels/Briefing/Ok'), 60);
    await tap('LevelCanvas/Panels/Briefing/Ok');
    await until(page, 'the level running after OK', (s) => s.level.state === 'running', 20);
    const started = Date.now();
    await driveByTouch(page, 240);
    const done = await until(page, 'the result', (s) => s.level.panels.includes('Result'), 30);
    console.log(`# level 1 by touch: ${done.level.state} after ${((Date.now() - started) / 1000).toFixed(0)} s, ${JSON.stringify(done.level.result)}`);
    await shoot(page, 'result-by-touch-740x360');
    assert.equal(done.level.state, 'completed');
    assert.equal(done.level.result.completed, true);
    assert.deepEqual(page.errors, []);
    await context.close();
  });

  test('two fingers hold GAS and steer at once: the truck moves and turns', async () => {
    const context = await browser.createBrowserContext();
    const page = await open(context, '?level=1', phone);
    const { touch, tap } = await fingers(page);
    await until(page, 'the briefing', (s) => shown(s, 'LevelCanvas/Panels/Briefing/Ok'), 60);
    await shoot(page, 'briefing-740x360');
    await tap('LevelCanvas/Panels/Briefing/Ok'); // a tap is a click
    await until(page, 'the level running after OK', (s) => s.level.state === 'running', 20);
    await sleep(500);
    const gas = await centre(page, 'LevelCanvas/TruckControls/Gas');
    const right = await centre(page, 'LevelCanvas/TruckControls/Right');
    const start = await vehicle(page);
    await touch('touchStart', [{ x: gas.x, y: gas.y, id: 1 }]);
    await touch('touchStart', [{ x: gas.x, y: gas.y, id: 1 }, { x: right.x, y: right.y, id: 2 }]);
    await sleep(4000);
    const held = await vehicle(page);
    await shoot(page, 'driving-740x360');
    await touch('touchEnd', []);
    const moved = Math.hypot(held.position[0] - start.position[0], held.position[2] - start.position[2]);
    const turned = turnedSince(start, held); // to the right: the heading grows
    assert.ok(moved > 3, `moved ${moved.toFixed(2)} m`);
    assert.ok(turned > 5, `turned ${turned.toFixed(1)} degrees`);
    assert.deepEqual(page.errors, []);
    await context.close();
  });
});

// Damages the saved file where the browser keeps it, in IndexedDB, with the game closed: the bytes
// from `from` on are overwritten.
async function damageStore(context, page, from) {
  await page.goto('about:blank');
  const tool = await context.newPage();
  await tool.goto(base + 'index.js'); // a page of the game's origin that does not start it
  await tool.evaluate((from) => new Promise((resolve, reject) => {
    const open = indexedDB.open('/data');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const files = open.result.transaction('FILE_DATA', 'readwrite').objectStore('FILE_DATA');
      const get = files.get('/data/settings.db');
      get.onsuccess = () => {
        const entry = get.result;
        const junk = new TextEncoder().encode('not a saved game '.repeat(entry.contents.length));
        entry.contents.set(junk.subarray(0, entry.contents.length - from), from);
        files.put(entry, '/data/settings.db').onsuccess = () => resolve();
      };
      get.onerror = () => reject(get.error);
    };
  }), from);
  await tool.close();
  await page.bringToFront(); // a page behind another draws no frames
}

const notice = (page) => page.evaluate(() => ({
  title: window.tanklineText('SaveNotice/Notice/Card/Header/Title'),
  body: window.tanklineText('SaveNotice/Notice/Card/Text'),
}));

describe('damaged storage', () => {
  test('a damaged store without a backup: the game starts fresh, says so, and saves again', async () => {
    const context = await browser.createBrowserContext();
    const page = await open(context, '?scene=MainMenu', phone);
    await until(page, 'the menu', (s) => saved(s, 'unlockedlevel') === 1, 30);
    await syncDone(page);
    await damageStore(context, page, 0);
    await page.goto(base + 'index.html');
    const s = await until(page, 'the notice', (s) => shown(s, 'SaveNotice/Notice/Card/Ok'), 30);
    await shoot(page, 'damaged-740x360');
    const n = await notice(page);
    assert.equal(n.title, 'SAVED PROGRESS DAMAGED');
    assert.match(n.body, /^Your saved progress could not be read and no backup could be used, so the game starts fresh\. The damaged file was kept as \/data\/settings\.db\.damaged-/);
    assert.ok(shown(s, 'ConsentCanvas/TermsPanel/Card/Accept'), 'a fresh store asks for consent again');
    const { touch, tap } = await fingers(page);
    await tap('SaveNotice/Notice/Card/Ok');
    await until(page, 'the notice gone', (s) => !shown(s, 'SaveNotice/Notice/Card/Ok'), 10);
    // New coins: level 1's first stop, the loading gantry straight ahead, pays 100.
    await page.goto(base + 'index.html?level=1');
    await until(page, 'the briefing', (s) => shown(s, 'LevelCanvas/Panels/Briefing/Ok'), 30);
    await tap('LevelCanvas/Panels/Briefing/Ok');
    await until(page, 'the level running after OK', (s) => s.level.state === 'running', 20);
    const gas = await centre(page, 'LevelCanvas/TruckControls/Gas');
    await touch('touchStart', [{ x: gas.x, y: gas.y, id: 1 }]);
    const paid = await until(page, 'coins at the gantry', (s) => saved(s, 'money') > 0, 30);
    await touch('touchEnd', []);
    await syncDone(page);
    await page.goto(base + 'index.html?scene=MainMenu');
    const again = await until(page, 'the menu after a reload', (s) => s.scene === 'MainMenu' && s.canvases.MenuCanvas, 30);
    assert.equal(saved(again, 'money'), saved(paid, 'money'));
    assert.ok(!shown(again, 'SaveNotice/Notice/Card/Ok'), 'the notice again after a good reload');
    const files = await page.evaluate(() => FS.readdir('/data'));
    assert.ok(files.some((f) => f.startsWith('settings.db.damaged-')), `the damaged file is not kept: ${files}`);
    assert.deepEqual(page.errors, []);
    await context.close();
  });
});

// Drives level 1 to its result with fingers on the on-screen GAS, BRAKE, < and > only: towards a
// point of the way to the objective (the page's hook plans it as the autopilot does), slower in
// bends and near the end, backing off when stuck against something.
async function driveByTouch(page, seconds) {
  const { touch } = await fingers(page);
  const controls = {};
  for (const [name, id] of [['Gas', 1], ['Left', 2], ['Brake', 3], ['Right', 4]])
    controls[name] = { id, ...(await centre(page, 'LevelCanvas/TruckControls/' + name)) };
  let held = '';
  const hold = async (names) => {
    const key = names.join();
    if (key === held) return;
    if (held) await touch('touchEnd', []); // every finger up, then the ones wanted down
    held = key;
    if (names.length) await touch('touchStart', names.map((n) => controls[n]));
  };
  let goal = null, way = [], next = 0, last = null, stuckFor = 0, backFor = 0, backSteer = 'Left';
  const end = Date.now() + seconds * 1000;
  while (Date.now() < end) {
    const [v, t, s] = await Promise.all([vehicle(page), run(page, () => window.tanklineTarget()), state(page)]);
    if (s.level && ['completed', 'failed'].includes(s.level.state)) break;
    const now = Date.now();
    if (!v || !t || s.level.state !== 'running') {
      await hold([]);
      await sleep(100);
      last = null;
      continue;
    }
    const p = [v.position[0], v.position[2]];
    const dt = last ? (now - last.time) / 1000 : 0;
    const speed = last && dt > 0 ? Math.hypot(p[0] - last.p[0], p[1] - last.p[1]) / dt : 0;
    last = { p, time: now };
    if (!goal || goal[0] !== t.goal[0] || goal[1] !== t.goal[1]) {
      goal = t.goal;
      way = t.way;
      next = 0;
    }
    while (next < way.length - 1 && Math.hypot(way[next][0] - p[0], way[next][1] - p[1]) < 9) next++;
    const aim = way[next];
    const bearing = (Math.atan2(aim[0] - p[0], aim[1] - p[1]) * 180) / Math.PI;
    const error = ((bearing - v.heading + 540) % 360) - 180; // right of the heading when positive
    const left = Math.hypot(goal[0] - p[0], goal[1] - p[1]);
    const wanted = Math.min(Math.abs(error) > 35 ? 4 : 10, t.last ? 2 + left / 4 : 12);
    if (backFor > 0) {
      backFor -= dt;
      await hold(['Brake', backSteer]);
    } else {
      stuckFor = held.includes('Gas') && speed < 0.3 ? stuckFor + dt : 0;
      if (stuckFor > 2.5) {
        stuckFor = 0;
        backFor = 1.5;
        backSteer = error > 0 ? 'Left' : 'Right';
      }
      const steer = error > 6 ? ['Right'] : error < -6 ? ['Left'] : [];
      const pedal = speed < wanted ? ['Gas'] : speed > wanted + 3 ? ['Brake'] : [];
      await hold([...pedal, ...steer]);
    }
    await sleep(50);
  }
  await hold([]);
}

describe('steering by tilt', () => {
  // The steering mode as a player picks it: SETTINGS, then DRAG or TILT, by touch.
  async function chooseSteering(page, mode) {
    const { tap } = await fingers(page);
    await page.goto(base + 'index.html?scene=MainMenu');
    await until(page, 'the main menu', (s) => shown(s, 'MenuCanvas/Screens/Main/Settings'), 30);
    await tap('MenuCanvas/Screens/Main/Settings');
    await until(page, 'the settings', (s) => shown(s, 'MenuCanvas/Screens/Settings/Card/Steering/' + mode), 10);
    await tap('MenuCanvas/Screens/Settings/Card/Steering/' + mode);
    await until(page, mode + ' saved', (s) => saved(s, 'controlUsed') === (mode === 'Tilt' ? 1 : 0), 10);
    await syncDone(page);
  }

  // Level 1 under way with GAS held by one finger and the device held at `level`.
  async function drive(page, level) {
    const f = await fingers(page);
    const tilt = (o) => f.cdp.send('DeviceOrientation.setDeviceOrientationOverride', { alpha: 0, ...o });
    await tilt(level);
    await page.goto(base + 'index.html?level=1');
    await until(page, 'the briefing', (s) => shown(s, 'LevelCanvas/Panels/Briefing/Ok'), 60);
    await f.tap('LevelCanvas/Panels/Briefing/Ok');
    await until(page, 'the level running after OK', (s) => s.level.state === 'running', 20);
    const gas = await centre(page, 'LevelCanvas/TruckControls/Gas');
    await f.touch('touchStart', [{ x: gas.x, y: gas.y, id: 1 }]);
    await sleep(1000); // under way, straight ahead
    // How far the truck turns in `ms` from now.
    const turn = async (ms) => {
      const from = await vehicle(page);
      await sleep(ms);
      return turnedSince(from, await vehicle(page));
    };
    return { ...f, tilt, gas, turn };
  }

  // Held in landscape (the screen's right is the device's bottom), tilted back 45 degrees.
  const landscapeLevel = { beta: 0, gamma: -45 };

  test('with Tilt chosen, rolling the device right steers right and left steers left, upright too', async () => {
    const context = await browser.createBrowserContext();
    const page = await open(context, '?scene=MainMenu', phone);
    await chooseSteering(page, 'Tilt');
    const d = await drive(page, landscapeLevel);
    await d.tilt({ beta: 20, gamma: -45 }); // rolled 20 degrees right
    const rolledRight = await d.turn(800);
    await d.tilt({ beta: -20, gamma: -45 });
    const rolledLeft = await d.turn(800);
    // Portrait, upright and leaning a little forward, rolled 20 degrees right: gamma reads -63
    // there, the far side of its wrap.
    await page.setViewport({ ...phone, isLandscape: false });
    await d.tilt({ beta: 112.3, gamma: -62.6 });
    await d.turn(300);
    const uprightRight = await d.turn(800);
    await shoot(page, 'tilt-740x360');
    const turns = { rolledRight, rolledLeft, uprightRight };
    console.log(`# turns in degrees: ${JSON.stringify(turns, (k, v) => (typeof v === 'number' ? Math.round(v * 10) / 10 : v))}`);
    // A turn to the right raises the heading (the touch test above holds Right).
    assert.ok(rolledRight > 3, `rolled right: ${JSON.stringify(turns)}`);
    assert.ok(rolledLeft < -3, `rolled left: ${JSON.stringify(turns)}`);
    assert.ok(uprightRight > 3, `upright, rolled right: ${JSON.stringify(turns)}`);
    assert.deepEqual(page.errors, []);
    await context.close();
  });

  test('with Drag chosen, tilting steers nothing', async () => {
    const context = await browser.createBrowserContext();
    const page = await open(context, '?scene=MainMenu', phone);
    await chooseSteering(page, 'Drag');
    const d = await drive(page, { beta: 20, gamma: -45 }); // rolled right from the start
    const turned = await d.turn(2000);
    assert.ok(Math.abs(turned) < 1, `turned ${turned.toFixed(1)} degrees`);
    await d.tilt({ beta: -20, gamma: -45 });
    const back = await d.turn(1000);
    assert.ok(Math.abs(back) < 1, `turned ${back.toFixed(1)} degrees`);
    assert.deepEqual(page.errors, []);
    await context.close();
  });
});

describe('on a phone at pixel ratio 3', () => {
  // 740x360 CSS pixels drawn on a 2220x1080 canvas.
  const sharp = { ...phone, deviceScaleFactor: 3 };
  const fullScreenSwitch = 'MenuCanvas/Screens/Settings/Desktop/FullScreen/Line/Switch';

  // Every text on screen is drawn at 11 CSS pixels at the least: 33 canvas pixels here.
  async function assertReadable(page, where) {
    const { pixelRatio, texts } = await run(page, () => window.tanklineTexts());
    assert.equal(pixelRatio, 3, where);
    assert.ok(texts.length > 5, `${where}: ${texts.length} texts`);
    const small = texts.filter((t) => t.pixels < 33);
    assert.deepEqual(small, [], `${where}: texts under 11 CSS pixels`);
  }

  test('texts are readable, and the FULL SCREEN switch shows and changes the page\'s full screen', async () => {
    const context = await browser.createBrowserContext();
    const page = await open(context, '?scene=MainMenu', sharp);
    const { tap } = await fingers(page);
    await until(page, 'the main menu', (s) => shown(s, 'MenuCanvas/Screens/Main/Settings'), 30);
    await shoot(page, 'menu-740x360-at-3');
    await assertReadable(page, 'the menu');
    // The first tap takes the page full screen, and the switch says so.
    const switchNow = () => run(page, (p) => ({ page: !!document.fullscreenElement, shows: window.tanklineValue(p) }),
                                fullScreenSwitch);
    await tap('MenuCanvas/Screens/Main/Settings');
    await until(page, 'the settings', (s) => shown(s, fullScreenSwitch), 10);
    await until(page, 'the switch ON', (v) => v.page && v.shows === 1, 10, switchNow);
    await shoot(page, 'settings-740x360-at-3');
    await assertReadable(page, 'the settings');
    await tap(fullScreenSwitch);
    await until(page, 'full screen left by the switch', (v) => !v.page && v.shows === 0, 10, switchNow);
    await tap(fullScreenSwitch);
    await until(page, 'full screen entered by the switch', (v) => v.page && v.shows === 1, 10, switchNow);
    await run(page, () => document.exitFullscreen()); // as the browser's own Escape or back leaves it
    await until(page, 'the switch OFF after the page left full screen', (v) => !v.page && v.shows === 0, 10, switchNow);
    // A level's briefing and its HUD under way.
    await page.goto(base + 'index.html?level=1');
    await until(page, 'the briefing', (s) => shown(s, 'LevelCanvas/Panels/Briefing/Ok'), 60);
    await shoot(page, 'briefing-740x360-at-3');
    await assertReadable(page, 'the briefing');
    await tap('LevelCanvas/Panels/Briefing/Ok');
    await until(page, 'the level running after OK', (s) => s.level.state === 'running', 20);
    await sleep(500);
    await shoot(page, 'driving-740x360-at-3');
    await assertReadable(page, 'the HUD');
    assert.deepEqual(page.errors, []);
    await context.close();
  });
});

describe('sound', () => {
  test('waits for the first tap, then music and effects play', async () => {
    const context = await browser.createBrowserContext();
    const page = await open(context, null, phone);
    // emscripten's OpenAL: each context's Web Audio state and clock, and its sources playing.
    const audio = () => run(page, () => (typeof AL !== 'object' ? [] : Object.values(AL.contexts).map((c) => ({
      state: c.audioCtx.state, time: c.audioCtx.currentTime,
      playing: Object.values(c.sources).filter((s) => s.state === 0x1012).length }))));
    // A returning player's menu, nothing tapped yet: its audio is made and held.
    await page.goto(base + 'index.html?scene=MainMenu');
    await until(page, 'the main menu', (s) => shown(s, 'MenuCanvas/Screens/Main/Settings'), 30);
    await sleep(500);
    const before = await audio();
    assert.equal(before.length, 1, JSON.stringify(before));
    assert.equal(before[0].state, 'suspended');
    assert.equal(await run(page, () => navigator.userActivation.hasBeenActive), false);
    const { touch, tap } = await fingers(page);
    await tap('MenuCanvas/Screens/Main/Settings');
    await sleep(1000);
    const [menu] = await audio();
    console.log(`# sound before the first tap ${JSON.stringify(before)}, after it ${JSON.stringify(menu)}`);
    assert.equal(menu.state, 'running');
    assert.ok(menu.time > 0.5, 'the audio clock stands still');
    // The menu is silent; a level has music, and effects beside it: level 1's loading gantry sounds
    // as it is reached and types the next objective. The most sources playing at once on the way.
    await page.goto(base + 'index.html?level=1');
    await until(page, 'the briefing', (s) => shown(s, 'LevelCanvas/Panels/Briefing/Ok'), 60);
    await tap('LevelCanvas/Panels/Briefing/Ok');
    await until(page, 'the level running after OK', (s) => s.level.state === 'running', 20);
    const gas = await centre(page, 'LevelCanvas/TruckControls/Gas');
    await touch('touchStart', [{ x: gas.x, y: gas.y, id: 1 }]);
    let most = 0, reached = 0;
    for (const end = Date.now() + 30000; Date.now() < end && (!reached || Date.now() < reached + 1500); await sleep(50)) {
      most = Math.max(most, ...(await audio()).map((a) => (a.state === 'running' ? a.playing : 0)));
      if (!reached && saved(await state(page), 'money') > 0) reached = Date.now();
    }
    await touch('touchEnd', []);
    assert.ok(reached, 'the gantry was not reached');
    assert.ok(most >= 2, `at most ${most} sources playing at once: no effect beside the music`);
    assert.deepEqual(page.errors, []);
    await context.close();
  });
});
