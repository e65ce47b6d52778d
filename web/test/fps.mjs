// Frames per second of the menu and of level 1 at 1280x720: the page in headless chromium (software
// WebGL2) beside the desktop build's offscreen renderer, as a ratio. Run it on the cores to
// compare, e.g.  taskset -c 0,1 node web/test/fps.mjs
//   TANKLINE_WEB_DIR: the built page (build-web), TANKLINE_BIN: the desktop binary (build/tankline),
//   TANKLINE_FPS_SECONDS: each measurement's length (10), TANKLINE_FPS_ROUNDS: rounds (3)
// Both sides do the same work a frame: the same scene and size, one fixed step a frame (frames=),
// and frame after frame as fast as they go. The page is unpaced by its own loop (pace=none), not by
// chromium's --disable-frame-rate-limit: with that flag the browser's compositor turns without
// pause and takes a whole core of the two from the renderer. Rounds take turns between the two
// sides, so a busy spell on the machine weighs on both; the medians are reported.
import { spawn, execFileSync } from 'node:child_process';
import { once } from 'node:events';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const pageDir = process.env.TANKLINE_WEB_DIR || path.join(here, '../../build-web');
const bin = process.env.TANKLINE_BIN || path.join(here, '../../build/tankline');
const seconds = Number(process.env.TANKLINE_FPS_SECONDS || 10);
const rounds = Number(process.env.TANKLINE_FPS_ROUNDS || 3);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];

// Native: frames over a timed stretch, less the start-up (a short run subtracted from a long one).
function nativeFps(args) {
  const run = (frames) => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tankline-fps-'));
    const t = process.hrtime.bigint();
    execFileSync(bin, ['--headless', '--render', '--size', '1280x720', '--data-dir', dir, '--frames', String(frames), ...args],
                 { env: { ...process.env, ALSOFT_DRIVERS: 'null', SDL_AUDIODRIVER: 'dummy' }, stdio: 'ignore' });
    fs.rmSync(dir, { recursive: true, force: true });
    return Number(process.hrtime.bigint() - t) / 1e9;
  };
  const short = 30, long = 30 + Math.round(seconds * 30);
  return (long - short) / (run(long) - run(short));
}

const server = spawn('python3', [path.join(here, '../serve.py'), pageDir, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
const base = String((await once(server.stdout, 'data'))[0]).trim().replace(/index\.html$/, '');
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true,
  args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox', '--disable-gpu-vsync'],
});

async function browserFps(query, ready) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 1280, height: 720 });
  await page.goto(base + 'index.html' + query + '&pace=none&frames=10000000');
  const frames = () => page.evaluate(() => (window.tanklineState && window.tanklineState()) || null);
  for (let s = await frames(); !(s && ready(s)); s = await frames()) await sleep(200);
  await sleep(2000); // past the first frames' uploads
  const a = (await frames()).frameCount, t = Date.now();
  await sleep(seconds * 1000);
  const b = (await frames()).frameCount;
  const elapsed = (Date.now() - t) / 1000;
  await context.close();
  return (b - a) / elapsed;
}

const rows = [
  ['menu', '?scene=MainMenu', ['--scene', 'MainMenu'], (s) => s.scene === 'MainMenu'],
  ['level 1', '?level=1', ['--level', '1'], (s) => s.scene === 'Gameplay'],
];
for (const [name, query, args, ready] of rows) {
  const web = [], native = [];
  for (let i = 0; i < rounds; ++i) {
    web.push(await browserFps(query, ready));
    native.push(nativeFps(args));
  }
  const ratios = web.map((w, i) => w / native[i]);
  const list = (v) => v.map((x) => x.toFixed(1)).join(' ');
  console.log(`${name}: browser ${median(web).toFixed(1)} fps (${list(web)}), native ${median(native).toFixed(1)} fps ` +
              `(${list(native)}), ratio ${median(ratios).toFixed(2)}`);
}
await browser.close();
server.kill();
