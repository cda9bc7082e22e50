// Measures the web site: its transfer size without the samples (gzip), the
// time from the start of the page's loading to its first frame (in a page
// that has been there before, and on a first visit), and the
// time from a key event to the new frame on the canvas, both taken from
// the page's own performance marks in headless Chromium.
//
// Usage: node measure.mjs SITE_DIR
import {readdirSync, readFileSync, statSync} from 'node:fs';
import {join, resolve} from 'node:path';
import {gzipSync} from 'node:zlib';
import {Browser} from './browser.mjs';
import {serveSite} from './site_server.mjs';

const site = resolve(process.argv[2] || '');
const LOADS = 15;
const KEY_ROUNDS = 6;
const CYCLE = [
  {key: 'F6', code: 'F6', windowsVirtualKeyCode: 117},
  {key: 'F7', code: 'F7', windowsVirtualKeyCode: 118},
  {key: 'F8', code: 'F8', windowsVirtualKeyCode: 119},
  {key: 'F5', code: 'F5', windowsVirtualKeyCode: 116},
  {key: 'ArrowRight', code: 'ArrowRight', windowsVirtualKeyCode: 39},
  {key: 'ArrowLeft', code: 'ArrowLeft', windowsVirtualKeyCode: 37},
  {key: 'F2', code: 'F2', windowsVirtualKeyCode: 113},
  {key: 'ArrowDown', code: 'ArrowDown', windowsVirtualKeyCode: 40},
  {key: 'Insert', code: 'Insert', windowsVirtualKeyCode: 45},
  {key: 'PageDown', code: 'PageDown', windowsVirtualKeyCode: 34},
];

function siteFiles(dir) {
  return readdirSync(dir).flatMap((name) => {
    const path = join(dir, name);
    if (statSync(path).isDirectory()) return name === 'samples' ? [] : siteFiles(path);
    return [path];
  });
}

function sizes() {
  let raw = 0, gzipped = 0;
  for (const path of siteFiles(site)) {
    const bytes = readFileSync(path);
    raw += bytes.length;
    gzipped += gzipSync(bytes).length;
  }
  console.log(`site without samples: ${raw} bytes, ${gzipped} bytes gzipped`);
}

function summary(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const median = sorted[Math.floor(sorted.length / 2)];
  return `median ${median.toFixed(1)} ms, max ${sorted.at(-1).toFixed(1)} ms ` +
         `(${sorted.length} samples)`;
}

async function firstFrame(page, origin, query) {
  await page.navigate(`${origin}/index.html?${query}`);
  await page.waitForState('waiting');
  return page.evaluate(`performance.getEntriesByName('ccd-first-frame')[0].startTime`);
}

// Loads in one page (the site kept by its service worker after the first),
// and first visits, each in a fresh context.
async function firstFrames(browser, page, origin, query) {
  const times = [];
  for (let i = 0; i < LOADS; i++) times.push(await firstFrame(page, origin, query));
  console.log(`first frame after the page starts loading (${query}): ${summary(times)}`);
  const visits = [];
  for (let i = 0; i < LOADS; i++) {
    const fresh = await browser.newPage({fresh: true});
    await fresh.send('Network.enable');
    await fresh.send('Network.setCacheDisabled', {cacheDisabled: true});
    visits.push(await firstFrame(fresh, origin, query));
    await fresh.send('Page.close');
  }
  console.log(`first frame of a first visit (${query}): ${summary(visits)}`);
}

async function keyToFrame(page, origin, query) {
  await page.navigate(`${origin}/index.html?${query}`);
  await page.waitForState('waiting');
  for (let round = 0; round < KEY_ROUNDS; round++) {
    for (const key of CYCLE) {
      await page.pressKey(key);
      await page.waitForState('waiting');
    }
  }
  const times = await page.evaluate(
      `performance.getEntriesByName('ccd-key-to-frame').map((e) => e.duration)`);
  console.log(`key to new canvas frame (${query}): ${summary(times)}`);
}

sizes();
const {server, origin} = await serveSite(site);
const browser = await Browser.launch();
try {
  const page = await browser.newPage();
  await page.send('Network.enable');
  await page.send('Network.setCacheDisabled', {cacheDisabled: true});
  await firstFrames(browser, page, origin, 'program=ccdpic5&sample=im920305');
  await firstFrames(browser, page, origin, 'program=ccdpic4&sample=im920305&words=800');
  for (const query of ['program=ccdpic5&sample=im920305',
                       'program=ccdpic5&sample=im920305&words=800',
                       'program=ccdpic4&sample=ccd92.act&words=800'])
    await keyToFrame(page, origin, query);
} finally {
  await browser.close();
  server.close();
}
