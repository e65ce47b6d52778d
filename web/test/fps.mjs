// Frames per second of the menu and of level 1 at 1280x720: the page in headless chromium (software
// WebGL2, frame rate unlimited) beside the desktop build's offscreen renderer, as a ratio. Run it
// on the cores to compare, e.g.  taskset -c 0,1 node web/test/fps.mjs
//   TANKLINE_WEB_DIR: the built page (build-web), TANKLINE_BIN: the desktop binary (build/tankline)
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
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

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
  const short = 30, long = 330;
  return (long - short) / (run(long) - run(short));
}

const server = spawn('python3', [path.join(here, '../serve.py'), pageDir, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
const base = String((await once(server.stdout, 'data'))[0]).trim().replace(/index\.html$/, '');
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true,
  args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox',
         '--disable-frame-rate-limit', '--disable-gpu-vsync'],
});

async function browserFps(query, ready) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 1280, height: 720 });
  await page.goto(base + 'index.html' + query);
  const frames = () => page.evaluate(() => (window.tanklineState && window.tanklineState()) || null);
  for (let s = await frames(); !(s && ready(s)); s = await frames()) await sleep(200);
  await sleep(2000); // past the first frames' uploads
  const a = (await frames()).frameCount, t = Date.now();
  await sleep(seconds * 1000);
  const b = (await frames()).frameCount;
  await context.close();
  return (b - a) / ((Date.now() - t) / 1000);
}

const rows = [
  ['menu', '?scene=MainMenu', ['--scene', 'MainMenu'], (s) => s.scene === 'MainMenu'],
  ['level 1', '?level=1', ['--level', '1'], (s) => s.scene === 'Gameplay'],
];
for (const [name, query, args, ready] of rows) {
  const web = await browserFps(query, ready);
  const native = nativeFps(args);
  console.log(`${name}: browser ${web.toFixed(1)} fps, native ${native.toFixed(1)} fps, ratio ${(web / native).toFixed(2)}`);
}
await browser.close();
server.kill();
