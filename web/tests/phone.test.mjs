// The game on a phone, in a real browser: played by touch from a fresh page, the same race as
// the headless build, progress that survives reloads, the back gesture and a hidden tab, and
// pictures of the menu and the race in both orientations.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, readdirSync, statSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import {
  root, servePage, launchBrowser, openPhone, portrait, landscape, printed, waitForLine,
  waitForWidget, waitForScene, tapWidget, headlessResult, colourCount,
} from './phone_page.mjs';

let server;
let browser;
const problems = [];
// Pictures for docs/; TRACKPAWS_PICTURES names another folder.
const pictures = process.env.TRACKPAWS_PICTURES || path.join(root, 'build/web/pictures');

before(async () => {
  server = await servePage();
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  server?.stop();
});

async function phone(viewport = portrait) {
  const opened = await openPhone(browser, viewport);
  opened.context.on('close', () => problems.push(...opened.problems));
  return opened.context;
}

async function page(context, query = '') {
  const opened = await context.newPage();
  await opened.goto(server.url + query);
  return opened;
}

// Once the page's last write has reached IndexedDB.
async function saved(page) {
  await page.waitForFunction(() => !Module.storeSaving(), null, { polling: 50 });
}

// Taps the right half of the screen 5 times a second until the race's result line shows.
async function tapToTheEnd(page, viewport) {
  const pattern = /^race: /;
  const until = Date.now() + 600000;
  while (Date.now() < until) {
    const done = (await printed(page)).find((line) => pattern.test(line));
    if (done) return done;
    await page.touchscreen.tap(viewport.width * 0.75, viewport.height * 0.5);
    await page.waitForTimeout(200);
  }
  throw new Error('the race was not decided within 10 minutes of taps');
}

test('a fresh page is played by touch from the splash through the menus into a race', async () => {
  const context = await phone(portrait);
  const game = await page(context);
  await tapWidget(game, '/Canvas/MainMenu/Play/Face');
  await tapWidget(game, '/Canvas/LevelSelection/QuickRace/Face');
  await tapWidget(game, '/Canvas/LevelSelection/Next/Face');
  await tapWidget(game, '/Shops/Canvas/Carousel/Choose');
  await tapWidget(game, '/Shops/Canvas/DogShop/Equip');
  await tapWidget(game, '/Shops/Canvas/DogShop/Play');
  // A new player's first race opens on its tutorial.
  await waitForScene(game, 'GamePlay');
  await context.close();
});

test('a race is run to its end by taps on the right half of the screen', async () => {
  const context = await phone(portrait);
  const game = await page(context, '?race');
  await tapWidget(game, '/Canvas/SkipButton');
  const line = await tapToTheEnd(game, portrait);
  assert.match(line, /^race: mode=QuickRace level=1 runner=Husky result=(won|lost) position=\d+ laps=\d+\/\d+ time-used=[\d.]+ cash=1000->\d+$/);
  await context.close();
});

test('a race played by the bot ends as the headless build ends it', async () => {
  for (const options of [['--seed', '1', '--tap-rate', '5'], ['--seed', '7', '--tap-rate', '3']]) {
    const context = await phone(landscape);
    const query = `?autoplay&seed=${options[1]}&tap-rate=${options[3]}`;
    const game = await page(context, query);
    const line = await waitForLine(game, /^race: /, 240000);
    assert.equal(line, headlessResult(options), `for ${query}`);
    await context.close();
  }
});

test('a reload keeps the cash and the runner, even in the middle of a race', async () => {
  const context = await phone(portrait);
  const first = await page(context, '?autoplay&seed=3&runner=Beagle');
  const won = await waitForLine(first, /^race: /, 240000);
  const [, runner, cash] = /runner=(\w+) .* cash=\d+->(\d+)$/.exec(won);
  assert.equal(runner, 'Beagle');
  await saved(first);
  await first.close();

  // A race under way when the page goes: what was written before it stays.
  const racing = await page(context, '?race');
  await waitForWidget(racing, '/Canvas/SkipButton');
  await racing.reload();
  await waitForWidget(racing, '/Canvas/SkipButton');
  await saved(racing);
  await racing.close();

  const again = await page(context, '?autoplay&seed=4');
  const next = await waitForLine(again, /^race: /, 240000);
  assert.match(next, new RegExp(`runner=Beagle .* cash=${cash}->`));
  await context.close();
});

test('the back gesture asks before leaving the menu and pauses a race, as a hidden tab does', async () => {
  const context = await phone(landscape);
  const game = await page(context);
  await waitForWidget(game, '/Canvas/MainMenu/Play/Face');
  // The page's history entry comes with the player's first touch, on the scene beside the menu.
  await game.touchscreen.tap(landscape.width * 0.75, landscape.height * 0.5);
  await game.goBack();
  await waitForWidget(game, '/Canvas/ExitPanel/No/Face');
  await tapWidget(game, '/Canvas/ExitPanel/No/Face');
  await waitForWidget(game, '/Canvas/MainMenu/Play/Face');

  await game.goto(server.url + '?race');
  await tapWidget(game, '/Canvas/SkipButton');
  await waitForWidget(game, '/Canvas/GameUI/PauseButton');
  await game.goBack();
  await waitForWidget(game, '/Canvas/PausePanel/Resume');
  await tapWidget(game, '/Canvas/PausePanel/Resume');
  await waitForWidget(game, '/Canvas/GameUI/PauseButton');
  await game.evaluate(() => {
    Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
    Object.defineProperty(document, 'hidden', { value: true, configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await waitForWidget(game, '/Canvas/PausePanel/Resume');
  await context.close();
});

test('the menu and the race show the scene in both orientations', async () => {
  mkdirSync(pictures, { recursive: true });
  for (const [name, viewport] of [['portrait', portrait], ['landscape', landscape]]) {
    const context = await phone(viewport);
    const game = await page(context);
    await waitForWidget(game, '/Canvas/MainMenu/Play/Face');
    await game.waitForTimeout(1500);
    const menu = await game.screenshot();
    await game.goto(server.url + '?race');
    await tapWidget(game, '/Canvas/SkipButton');
    await waitForWidget(game, '/Canvas/GameUI/PauseButton');
    await game.waitForTimeout(3000);
    const race = await game.screenshot();
    for (const [what, picture] of [['menu', menu], ['race', race]]) {
      writeFileSync(path.join(pictures, `phone-${what}-${name}.png`), picture);
      assert.ok(await colourCount(game, picture) > 40, `the ${what} in ${name} shows the scene`);
    }
    await context.close();
  }
});

test('the whole download stays within 8 MB', () => {
  const site = path.join(root, 'build/web/site');
  const files = readdirSync(site, { recursive: true })
    .map((name) => path.join(site, name)).filter((file) => statSync(file).isFile());
  const bytes = files.reduce((sum, file) => sum + statSync(file).size, 0);
  assert.ok(bytes <= 8 * 1024 * 1024, `the page's files weigh ${bytes} bytes`);
});

test('no page said an error', () => {
  assert.deepEqual(problems, []);
});
