// The web build in a real browser as a phone shows it: Debian's chromium driven by
// playwright-core, a 390x844 touch screen at 3 pixels per point, in either orientation. The
// page is served from build/web/site/ on a port of this machine's loopback.

import { spawn, execFileSync } from 'node:child_process';
import { createServer } from 'node:net';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const site = path.join(root, 'build/web/site');
const headlessGame = path.join(root, 'build/default/trackpaws');

const chromiumArgs = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
  '--no-first-run'];

async function freePort() {
  return new Promise((resolve, reject) => {
    const probe = createServer();
    probe.on('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

// Python's HTTP server over build/web/site/, as scripts/web serves it; stop() ends it.
export async function servePage() {
  const port = await freePort();
  const server = spawn('python3', ['-m', 'http.server', String(port), '--bind', '127.0.0.1',
    '--directory', site], { stdio: 'ignore' });
  const url = `http://127.0.0.1:${port}/`;
  for (let tries = 0; ; ++tries) {
    try {
      if ((await fetch(url)).ok) break;
    } catch (error) {
      if (tries > 100) throw new Error(`the page's server did not start: ${error}`);
    }
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  return { url, stop: () => server.kill() };
}

export async function launchBrowser() {
  return chromium.launch({ executablePath: '/usr/bin/chromium', args: chromiumArgs });
}

export const portrait = { width: 390, height: 844 };
export const landscape = { width: 844, height: 390 };

// A phone's browser: touch, 3 device pixels per CSS pixel. Every console error and page error
// of its pages is kept in `problems`.
export async function openPhone(browser, viewport = portrait) {
  const context = await browser.newContext({
    hasTouch: true, isMobile: true, viewport, deviceScaleFactor: 3,
  });
  const problems = [];
  context.on('page', (page) => watch(page, problems));
  return { context, problems };
}

function watch(page, problems) {
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(`console: ${message.text()}`);
  });
  page.on('pageerror', (error) => problems.push(`page: ${error.message}`));
}

// The lines the game printed so far.
export async function printed(page) {
  return page.evaluate(() => window.trackpaws.printed.slice());
}

export async function waitForLine(page, pattern, timeout = 120000) {
  const handle = await page.waitForFunction(
    (source) => window.trackpaws.printed.find((line) => new RegExp(source).test(line)),
    pattern.source, { timeout, polling: 100 });
  return handle.jsonValue();
}

// The widgets on screen, with their object's path and rectangle in CSS pixels.
export async function widgets(page) {
  return page.evaluate(() => {
    if (typeof Module === 'undefined' || !Module.calledRun) return [];
    return JSON.parse(Module.ccall('trackpaws_shown_widgets', 'string', [], []));
  });
}

export async function waitForWidget(page, objectPath, timeout = 60000) {
  const handle = await page.waitForFunction((wanted) => {
    if (typeof Module === 'undefined' || !Module.calledRun) return null;
    const shown = JSON.parse(Module.ccall('trackpaws_shown_widgets', 'string', [], []));
    return shown.find((widget) => widget.path === wanted) || null;
  }, objectPath, { timeout, polling: 100 });
  return handle.jsonValue();
}

export async function waitForScene(page, name, timeout = 120000) {
  await page.waitForFunction((wanted) => typeof Module !== 'undefined' && Module.calledRun &&
    Module.ccall('trackpaws_scene', 'string', [], []) === wanted, name, { timeout, polling: 100 });
}

// Taps the widget's middle with a finger once a touch there works it (nothing lies over it);
// a full-screen ad in the way is closed first, as a player closes it.
export async function tapWidget(page, objectPath, timeout = 60000) {
  for (;;) {
    const handle = await page.waitForFunction((wanted) => {
      if (typeof Module === 'undefined' || !Module.calledRun) return null;
      const shown = JSON.parse(Module.ccall('trackpaws_shown_widgets', 'string', [], []));
      for (const path of ['ad/close', wanted]) {
        const widget = shown.find((each) => each.path === path);
        if (!widget) continue;
        const x = widget.x + widget.width / 2;
        const y = widget.y + widget.height / 2;
        const works = Module.ccall('trackpaws_touch_target', 'string', ['number', 'number'],
          [x, y]);
        if (works === path) return { x, y, path };
        if (path === 'ad/close') return null;  // not yet closable: wait
      }
      return null;
    }, objectPath, { timeout, polling: 100 });
    const { x, y, path } = await handle.jsonValue();
    await page.touchscreen.tap(x, y);
    if (path === objectPath) return;
    await page.waitForTimeout(200);
  }
}

// What `trackpaws --headless --autoplay` prints for the same options.
export function headlessResult(args) {
  const out = execFileSync(headlessGame,
    ['--headless', '--autoplay', '--preferences', ':memory:', ...args], { encoding: 'utf8' });
  return out.split('\n').find((line) => line.startsWith('race: '));
}

// How many distinct colours the screenshot shows (a blank canvas shows one), counted in the page.
export async function colourCount(page, png) {
  return page.evaluate(async (data) => {
    const picture = new Image();
    picture.src = 'data:image/png;base64,' + data;
    await picture.decode();
    const canvas = new OffscreenCanvas(picture.width, picture.height);
    const drawing = canvas.getContext('2d');
    drawing.drawImage(picture, 0, 0);
    const { data: pixels } = drawing.getImageData(0, 0, picture.width, picture.height);
    const colours = new Set();
    for (let i = 0; i < pixels.length; i += 4 * 97) {
      colours.add((pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2]);
    }
    return colours.size;
  }, png.toString('base64'));
}
