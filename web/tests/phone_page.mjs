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
  '--no-first-run', '--autoplay-policy=user-gesture-required'];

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

// Closes the full-screen ad on screen, if one is, once its close button closes it, as a player
// does; whether there was one.
export async function closeAd(page) {
  if (!(await widgets(page)).some((widget) => widget.path === 'ad/close')) return false;
  const handle = await page.waitForFunction(() => {
    const shown = JSON.parse(Module.ccall('trackpaws_shown_widgets', 'string', [], []));
    const close = shown.find((widget) => widget.path === 'ad/close');
    if (!close) return { gone: true };
    const at = { x: close.x + close.width / 2, y: close.y + close.height / 2 };
    const works = Module.ccall('trackpaws_touch_target', 'string', ['number', 'number'], [at.x, at.y]);
    return works === 'ad/close' ? at : null;
  }, null, { timeout: 60000, polling: 100 });
  const at = await handle.jsonValue();
  if (!at.gone) await page.touchscreen.tap(at.x, at.y);
  return true;
}

// What `trackpaws --headless --autoplay --digest` prints for the same options: its result line
// and its digest of the runners.
export function headlessRace(args) {
  const out = execFileSync(headlessGame,
    ['--headless', '--autoplay', '--digest', '--preferences', ':memory:', ...args],
    { encoding: 'utf8' });
  return out.split('\n').filter((line) => line.startsWith('race'));
}

// The page's result line and digest line, once both are printed.
export async function pageRace(page, timeout = 240000) {
  return [await waitForLine(page, /^race: /, timeout),
    await waitForLine(page, /^race digest: /, timeout)];
}

// The frames before which `--autoplay --tap-rate R` touches the screen, from the first: the
// bot touches once the game's clock, which goes on by --dt a frame, has reached its next tap,
// and its taps are 1/R s of that clock apart.
function botTapFrames(rate, frames, dt) {
  const tapped = [];
  let nextTap = 0;
  for (let frame = 0, clock = 0; frame < frames; ++frame, clock += dt) {
    if (clock < nextTap) continue;
    tapped.push(frame);
    nextTap += 1 / rate;
  }
  return tapped;
}

// Runs the stepped page's race (?autoplay&stepped&tap-rate=0) to its end, a finger touching
// the canvas's right half and lifting before each frame `--autoplay --tap-rate R` taps before
// (R 0: never), as touch events from the screen: the game sees each touch for one frame.
export async function raceByTapsAtFrames(page, viewport, rate, dt = 1 / 60) {
  await page.waitForFunction(() => typeof Module !== 'undefined' && Module.calledRun &&
    Module.ccall('trackpaws_started', 'number', [], []), null, { polling: 100 });
  const frames = Math.ceil(3600 / dt);
  const status = await page.evaluate(({ tapFrames, frames, x, y }) => {
    const canvas = document.getElementById('canvas');
    const touch = (type, finger) => canvas.dispatchEvent(new TouchEvent(type, {
      bubbles: true, cancelable: true, changedTouches: [finger],
      touches: type === 'touchstart' ? [finger] : [], targetTouches: type === 'touchstart' ? [finger] : [],
    }));
    const step = (count) => Module.ccall('trackpaws_step', 'number', ['number'], [count]);
    let done = 0;
    for (const frame of tapFrames) {
      if (frame > done && step(frame - done) >= 0) return 0;
      const finger = new Touch({ identifier: frame, target: canvas, clientX: x, clientY: y });
      touch('touchstart', finger);
      touch('touchend', finger);
      done = frame;
    }
    return step(frames - done);
  }, { tapFrames: rate > 0 ? botTapFrames(rate, frames, dt) : [], frames,
    x: viewport.width * 0.75, y: viewport.height * 0.5 });
  if (status < 0) throw new Error('the stepped race was not decided within an hour of game time');
}

// What the page plays through WebAudio (emscripten's OpenAL): whether the browser lets its
// audio clock run, that clock, and each looping voice (the music) with its state and its
// position in seconds.
export async function heard(page) {
  return page.evaluate(() => {
    const context = AL.currentCtx;
    const states = { 0x1011: 'initial', 0x1012: 'playing', 0x1013: 'paused', 0x1014: 'stopped' };
    return {
      running: context.audioCtx.state === 'running',
      clock: context.audioCtx.currentTime,
      music: Object.values(context.sources).filter((voice) => voice && voice.looping)
        .map((voice) => ({ state: states[voice.state], at: AL.sourceTell(voice) })),
    };
  });
}

// A point of the screen where a touch works nothing, in CSS pixels.
export async function idleSpot(page, viewport) {
  return page.evaluate(({ width, height }) => {
    for (const [x, y] of [[0.5, 0.3], [0.5, 0.6], [0.2, 0.5], [0.8, 0.5], [0.5, 0.1]]) {
      const at = { x: x * width, y: y * height };
      if (Module.ccall('trackpaws_touch_target', 'string', ['number', 'number'], [at.x, at.y]) === '') return at;
    }
    return null;
  }, viewport);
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
