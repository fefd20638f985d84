// The game on a phone, in a real browser: played by touch from a fresh page, the same race as
// the headless build, progress that survives reloads, the back gesture and a hidden tab, and
// pictures of the menu and the race in both orientations.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, readdirSync, statSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import {
  root, servePage, launchBrowser, openPhone, portrait, landscape, printed, waitForLine,
  waitForWidget, waitForScene, tapWidget, widgets, headlessRace, pageRace, raceByTapsAtFrames, colourCount, heard, idleSpot, closeAd,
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

// The page's address for the game's options: ?autoplay&seed=7 for --autoplay --seed 7.
function address(options) {
  const words = [];
  for (let i = 0; i < options.length; ++i) {
    const name = options[i].slice(2);
    const valued = i + 1 < options.length && !options[i + 1].startsWith('--');
    words.push(valued ? `${name}=${encodeURIComponent(options[++i])}` : name);
  }
  return '?' + words.join('&');
}

// Once the page's last write has reached IndexedDB.
async function saved(page) {
  await page.waitForFunction(() => !Module.storeSaving(), null, { polling: 50 });
}

// Taps the right half of the screen 5 times a second until `done` answers, within 10 minutes;
// a full-screen ad that comes up is closed first, as a player closes it.
async function tapUntil(page, viewport, what, done) {
  const until = Date.now() + 600000;
  while (Date.now() < until) {
    const answer = await done();
    if (answer) return answer;
    if (await closeAd(page)) continue;
    await page.touchscreen.tap(viewport.width * 0.75, viewport.height * 0.5);
    await page.waitForTimeout(200);
  }
  throw new Error(`${what} did not come within 10 minutes of taps`);
}

async function tapUntilShown(page, viewport, objectPath) {
  return tapUntil(page, viewport, objectPath,
    async () => (await widgets(page)).some((widget) => widget.path === objectPath));
}

async function tapToTheEnd(page, viewport) {
  return tapUntil(page, viewport, 'the race\'s result',
    async () => (await printed(page)).find((line) => /^race: /.test(line)));
}

test('a fresh page is played by touch from the splash through the practice ride to the end of a race', async () => {
  const context = await phone(portrait);
  const game = await page(context);
  await tapWidget(game, '/Canvas/MainMenu/Play/Face');
  await tapWidget(game, '/Canvas/LevelSelection/QuickRace/Face');
  await tapWidget(game, '/Canvas/LevelSelection/Next/Face');
  await tapWidget(game, '/Shops/Canvas/Carousel/Choose');
  await tapWidget(game, '/Shops/Canvas/DogShop/Equip');
  await tapWidget(game, '/Shops/Canvas/DogShop/Play');
  // A new player's first race opens on its tutorial, which leads to the practice ride: pedalled
  // by taps at race pace to its end, whose buttons come up on the left, away from the thumb.
  await waitForScene(game, 'GamePlay');
  await waitForScene(game, 'WinterScene', 300000);
  await tapUntilShown(game, portrait, '/Canvas/EndPanel/Buttons/Race');
  await tapWidget(game, '/Canvas/EndPanel/Buttons/Race');
  await waitForScene(game, 'GamePlay');
  await tapWidget(game, '/Canvas/SkipButton');
  const line = await tapToTheEnd(game, portrait);
  assert.match(line, /^race: mode=QuickRace level=1 runner=Husky result=(won|lost) position=\d+ laps=\d+\/\d+ time-used=[\d.]+ cash=1000->\d+$/);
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

// The bot's races in the page, runner for runner and frame for frame as the headless build
// runs them: the same result line and the same digest of every runner's place on every frame.
test('a race played by the bot runs as the headless build runs it', async () => {
  const races = [['--seed', '1', '--tap-rate', '5'], ['--seed', '7', '--tap-rate', '3'],
    ['--seed', '2', '--tap-rate', '4', '--mode', 'One-To-One'],
    ['--seed', '5', '--tap-rate', '5', '--mode', 'Tournament']];
  for (const options of races) {
    const context = await phone(landscape);
    const query = address(['--autoplay', '--digest', ...options]);
    const game = await page(context, query);
    assert.deepEqual(await pageRace(game), headlessRace(options), `for ${query}`);
    await context.close();
  }
});

test('taps on the screen at the frames the bot taps race as the headless bot races', async () => {
  for (const [seed, mode] of [['3', 'QuickRace'], ['4', 'One-To-One']]) {
    const context = await phone(portrait);
    const game = await page(context, address(['--autoplay', '--stepped', '--digest',
      '--tap-rate', '0', '--seed', seed, '--mode', mode]));
    await raceByTapsAtFrames(game, portrait, 5);
    assert.deepEqual(await pageRace(game),
      headlessRace(['--seed', seed, '--tap-rate', '5', '--mode', mode]), `seed ${seed} ${mode}`);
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

// A tab the browser kills (out of memory, the app switcher) gets no word of it: a prize won the
// frame before is kept all the same.
test('a tab killed the moment a prize is won keeps the prize', async () => {
  const context = await phone(portrait);
  const stepped = ['--autoplay', '--stepped', '--tap-rate', '0'];
  const first = await page(context, address([...stepped, '--seed', '3']));
  await raceByTapsAtFrames(first, portrait, 5);
  const browserSide = await context.newCDPSession(first);
  const crashed = new Promise((resolve) => first.once('crash', resolve));
  browserSide.send('Page.crash').catch(() => {});  // no answer comes: the page is gone
  await crashed;
  const [won] = headlessRace(['--seed', '3', '--tap-rate', '5']);
  const prize = /result=won .* cash=\d+->(\d+)$/.exec(won)[1];

  const again = await page(context, address([...stepped, '--seed', '4']));
  await raceByTapsAtFrames(again, portrait, 0);
  const next = await waitForLine(again, /^race: /);
  assert.match(next, new RegExp(`cash=${prize}->`));
  await context.close();
});

// A phone's browser plays sound only after the player's first gesture: the menu's music waits
// for it, then starts from its beginning, and the Music switch pauses and resumes it.
test('the music starts from its beginning at the first touch, and the Music switch rules it', async () => {
  const context = await phone(portrait);
  const game = await page(context);
  await waitForWidget(game, '/Canvas/MainMenu/Play/Face');
  await game.waitForTimeout(1000);
  const untouched = await heard(game);
  assert.equal(untouched.running, false, 'no sound before a gesture');
  await game.waitForTimeout(500);
  assert.equal((await heard(game)).clock, untouched.clock, 'the sounds\' clock waits');
  assert.deepEqual(untouched.music.map((voice) => voice.state), ['playing'], 'the music is asked for');

  const spot = await idleSpot(game, portrait);
  assert.ok(spot, 'somewhere on the menu a touch works nothing');
  const touched = Date.now();
  await game.touchscreen.tap(spot.x, spot.y);
  await game.waitForFunction(() => AL.currentCtx.audioCtx.state === 'running', null, { polling: 50 });
  await game.waitForTimeout(1000);
  const [music] = (await heard(game)).music;
  assert.equal(music.state, 'playing');
  assert.ok(music.at > 0.5 && music.at <= (Date.now() - touched) / 1000 + 0.25,
    `the music is ${music.at} s in, ${(Date.now() - touched) / 1000} s after the first touch`);

  await tapWidget(game, '/Canvas/MainMenu/Settings/Face');
  await tapWidget(game, '/Canvas/SettingPanel/MusicRow/Switch');
  const [off] = (await heard(game)).music;
  assert.equal(off.state, 'paused', 'the Music switch off pauses it');
  await game.waitForTimeout(500);
  assert.deepEqual((await heard(game)).music, [off]);
  await tapWidget(game, '/Canvas/SettingPanel/MusicRow/Switch');
  await game.waitForTimeout(500);
  const [on] = (await heard(game)).music;
  assert.equal(on.state, 'playing', 'the Music switch on resumes it');
  assert.ok(on.at > off.at && on.at < off.at + 1.5, `resumed at ${on.at} s from ${off.at} s`);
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
