// The browser build's figures against a floor measured in the same run:
// the empty SDL page (build-web/floor, the same canvas and renderer, cleared
// and presented each frame).
//
//   node bench.mjs --url http://127.0.0.1:PORT --build ../../build-web [--runs 5]
//
// Prints one JSON object: the download (page, js, wasm and data, gzipped),
// the first frame after opening (the game's first main-menu frame against
// the floor's first frame) and the frame's cost in a fight (the default
// preset, p50 and p99, against the floor's), each the median of the runs.
import { chromium } from 'playwright-core';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';

const options = { url: '', build: '', runs: '5' };
for (let i = 2; i < process.argv.length; i += 2) options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
const runs = Number(options.runs);

const chromiumPath = process.env.VELKAN_CHROMIUM ||
  execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], { encoding: 'utf8' }).trim();
const browser = await chromium.launch({
  executablePath: chromiumPath, headless: true,
  args: ['--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update',
         '--disable-sync', '--enable-unsafe-swiftshader'],
});

const median = (values) => { const s = [...values].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const percentile = (values, p) => { const s = [...values].sort((a, b) => a - b); return s[Math.min(s.length - 1, Math.floor(s.length * p))]; };

async function pageRun(path, settleMs, sampleMs) {
  const context = await browser.newContext({ viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  const page = await context.newPage();
  const opened = Date.now();
  await page.goto(options.url + path);
  await page.waitForFunction(() => typeof Module !== 'undefined' && Module.velkanFirstFrameMs > 0, null, { timeout: 60000 });
  const firstFrameMs = await page.evaluate(() => Module.velkanFirstFrameMs);
  await page.waitForTimeout(settleMs);
  await page.evaluate(() => { Module.velkanFrameMs = []; });
  await page.waitForTimeout(sampleMs);
  const frames = await page.evaluate(() => Module.velkanFrameMs);
  await context.close();
  return { firstFrameMs, frames, wallMs: Date.now() - opened };
}

const rows = { floor: [], game: [] };
for (let run = 0; run < runs; ++run) {
  rows.floor.push(await pageRun('/floor/index.html?measure', 4000, 4000));
  // The story's first fight, shown: the default preset's fight frame.
  rows.game.push(await pageRun('/?autoplay=story&fights=1&seed=5&measure&verbose', 6000, 4000));
}
await browser.close();

const gzipped = ['index.html', 'velkan.js', 'velkan.wasm', 'velkan.data']
  .map((name) => gzipSync(readFileSync(join(options.build, name)), { level: 9 }).length)
  .reduce((a, b) => a + b, 0);
const summary = (list, pick) => median(list.map(pick));
const result = {
  runs,
  download_gzip_bytes: gzipped,
  first_frame_ms: { game: summary(rows.game, (r) => r.firstFrameMs), floor: summary(rows.floor, (r) => r.firstFrameMs) },
  frame_p50_ms: { game: summary(rows.game, (r) => percentile(r.frames, 0.5)), floor: summary(rows.floor, (r) => percentile(r.frames, 0.5)) },
  frame_p99_ms: { game: summary(rows.game, (r) => percentile(r.frames, 0.99)), floor: summary(rows.floor, (r) => percentile(r.frames, 0.99)) },
  frames_sampled: { game: summary(rows.game, (r) => r.frames.length), floor: summary(rows.floor, (r) => r.frames.length) },
};
console.log(JSON.stringify(result));
