// The browser build in a real browser: Debian's chromium, driven by
// playwright-core, at a phone's page (844x390, touch, device scale 3).
//
//   node browser_test.mjs --url http://127.0.0.1:PORT [--screens DIR] [--replay-out FILE]
//
// Checks, in order: the page loads and the canvas draws the main menu (not
// one colour); a tap on Story opens the story map (the picture changes); an
// autoplayed story fight ends with "ledger":"verified"; a reload keeps the
// progress ("levels_passed" does not go back); no error reaches the console.
// Prints one line per check and exits 1 on the first that fails.
import { chromium } from 'playwright-core';
import { execFileSync } from 'node:child_process';
import { writeFileSync, mkdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { decodePng, distinctColours, differingShare } from './png.mjs';

const options = { url: '', screens: '', replayOut: '' };
for (let i = 2; i < process.argv.length; i += 2) {
  const name = process.argv[i].replace(/^--/, '').replace(/-(.)/g, (_, c) => c.toUpperCase());
  if (!(name in options)) throw new Error('unknown option ' + process.argv[i]);
  options[name] = process.argv[i + 1];
}
if (!options.url) throw new Error('--url is required');

// Chromium on PATH (or VELKAN_CHROMIUM), started as the machine allows.
function findChromium() {
  if (process.env.VELKAN_CHROMIUM) return process.env.VELKAN_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', 'command -v ' + name], { encoding: 'utf8' }).trim();
    } catch { /* next */ }
  }
  throw new Error('no chromium on PATH (Debian: apt-get install chromium), or set VELKAN_CHROMIUM');
}

const problems = [];
function check(ok, what) {
  console.log((ok ? 'ok   ' : 'FAIL ') + what);
  if (!ok) {
    problems.push(what);
    throw new Error(what);
  }
}

const browser = await chromium.launch({
  executablePath: findChromium(),
  headless: true,
  args: ['--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update',
         '--disable-sync', '--enable-unsafe-swiftshader'],
});
const context = await browser.newContext({
  viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
});
const consoleErrors = [];
const summaries = [];
function watch(page) {
  page.on('console', (message) => {
    const text = message.text();
    if (message.type() === 'error') consoleErrors.push(text);
    if (text.startsWith('{"event":"autoplay_end"')) summaries.push(JSON.parse(text));
  });
  page.on('pageerror', (error) => consoleErrors.push('page error on ' + page.url() + ': ' + error.message +
                                                     ' ' + String(error.stack || '').split('\n').slice(1, 6).join(' | ')));
}

async function picture(page) { return decodePng(await page.screenshot()); }

// Waits until `done()` holds, checking every 250 ms.
async function waitFor(done, seconds, what) {
  const until = Date.now() + seconds * 1000;
  while (Date.now() < until) {
    if (await done()) return true;
    await new Promise((resolve) => setTimeout(resolve, 250));
  }
  throw new Error('timed out after ' + seconds + ' s waiting for ' + what);
}

// The page's saves to IndexedDB are done (the game saves after its writes).
async function savesSettled(page) {
  return page.evaluate(() => typeof Module !== 'undefined' && !Module.velkanSaving && Module.velkanSaves > 0);
}

let exitCode = 0;
try {
  // 1. The menu is drawn.
  const menuPage = await context.newPage();
  watch(menuPage);
  const started = Date.now();
  await menuPage.goto(options.url + '/');
  let menu = null;
  await waitFor(async () => {
    // The loading cover gone and a picture of many colours: the menu's.
    const loaded = await menuPage.evaluate(() => !document.getElementById('loading').classList.contains('shown'));
    if (!loaded) return false;
    menu = await picture(menuPage);
    return distinctColours(menu, 1000) >= 20;
  }, 30, 'the main menu to be drawn');
  check(true, `the canvas draws the main menu (${distinctColours(menu, 1000)} colours, ${Date.now() - started} ms after opening)`);
  if (options.screens) writeFileSync(join(options.screens, 'web_menu.png'), await menuPage.screenshot());

  // 2. A tap on Story opens the story map. The 1280x720 canvas is letterboxed
  // into the page: Story's centre is at (396, 249) of it.
  const scale = Math.min(844 / 1280, 390 / 720);
  const story = { x: (844 - 1280 * scale) / 2 + 396 * scale, y: (390 - 720 * scale) / 2 + 249 * scale };
  await menuPage.touchscreen.tap(story.x, story.y);
  let changed = 0;
  await waitFor(async () => {
    changed = differingShare(menu, await picture(menuPage));
    return changed > 0.2;
  }, 10, 'the story map after the tap on Story');
  check(true, `a tap on Story opens the story map (${(changed * 100).toFixed(0)}% of the page changed)`);
  await menuPage.close();

  // 3. An autoplayed story fight, windowless in the page (as fast as it runs).
  const fightPage = await context.newPage();
  watch(fightPage);
  await fightPage.goto(options.url + '/?autoplay=story&fights=1&seed=5&headless');
  await waitFor(async () => summaries.length >= 1, 240, 'the autoplay summary');
  const first = summaries[0];
  check(first.ledger === 'verified', 'an autoplayed story fight ends with "ledger":"verified" (' + JSON.stringify(first) + ')');
  check(typeof first.levels_passed === 'number', 'the summary names levels_passed (' + first.levels_passed + ')');
  await waitFor(() => savesSettled(fightPage), 20, 'the page to save its data');
  if (options.replayOut) {
    // The replay this fight kept, for the native replay check.
    const replay = await fightPage.evaluate(() => {
      const dir = FS.readdir('/data/replays').filter((name) => name.startsWith('replay-') && name.endsWith('.json')).sort();
      return dir.length ? Array.from(FS.readFile('/data/replays/' + dir[dir.length - 1])) : null;
    });
    check(replay !== null, 'the fight kept a replay');
    mkdirSync(dirname(options.replayOut), { recursive: true });
    writeFileSync(options.replayOut, Buffer.from(replay));
  }

  // 4. A reload keeps the progress.
  await fightPage.reload();
  await waitFor(async () => summaries.length >= 2, 240, 'the autoplay summary after the reload');
  const second = summaries[1];
  check(second.levels_passed >= first.levels_passed && second.levels_passed > 0,
        `a reload keeps the progress (levels_passed ${first.levels_passed} then ${second.levels_passed})`);
  await fightPage.close();

  // A fight drawn in the page, for the screens.
  if (options.screens) {
    const shown = await context.newPage();
    watch(shown);
    await shown.goto(options.url + '/?autoplay=story&fights=1&seed=7');
    await shown.waitForTimeout(28000);  // through the menus to the fight
    writeFileSync(join(options.screens, 'web_fight.png'), await shown.screenshot());
    await shown.close();
  }

  // A browser that refuses to store the data: the player is told.
  const refusing = await context.newPage();
  await refusing.goto(options.url + '/');
  await waitFor(() => refusing.evaluate(() => typeof Module !== 'undefined' && Module.calledRun === true), 30, 'the game to start');
  await refusing.evaluate(() => {
    IDBFS.getDB = (name, callback) => callback(new Error('QuotaExceededError'));
    Module.velkanFlush();
  });
  await waitFor(() => refusing.evaluate(() => document.getElementById('storage').classList.contains('shown')), 10,
                'the storage problem to be shown');
  check(true, 'a refused save is shown to the player ("' +
              (await refusing.evaluate(() => document.getElementById('storage').textContent)).slice(0, 60) + '...")');
  await refusing.close();

  // 5. Nothing went wrong on the way.
  check(consoleErrors.length === 0, 'no error in the console' + (consoleErrors.length ? ': ' + consoleErrors.join(' | ') : ''));
} catch (error) {
  if (problems.length === 0) console.log('FAIL ' + error.message);
  exitCode = 1;
} finally {
  await browser.close();
}
process.exit(exitCode);
