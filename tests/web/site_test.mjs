// Runs both programs in the built web site in headless Chromium and checks
// them against the native programs run headless on the same input: the
// canvas equals the last native snapshot pixel for pixel, a file given
// through the file input is shown, and keyboard events end a run with the
// native exit status.
//
// Usage: node site_test.mjs SITE_DIR NATIVE_BUILD_DIR SAMPLES_DIR
import {copyFileSync, mkdtempSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join, resolve} from 'node:path';
import {pathToFileURL} from 'node:url';
import {Browser} from './browser.mjs';
import {runNative} from './native.mjs';
import {readPng} from './png.mjs';
import {serveSite} from './site_server.mjs';
import {check, dropFile, failureCount, frameDifference, giveFiles, pageUrl, plainLines,
        statusOf} from './kit.mjs';

const [site, build, samples] = process.argv.slice(2).map((p) => resolve(p));
if (process.argv.length < 5) {
  console.error('usage: node site_test.mjs SITE_DIR NATIVE_BUILD_DIR SAMPLES_DIR');
  process.exit(2);
}

// Pixel runs: both programs, both layouts, the view keys, the edit-mode
// keys, brightness, the page keys and nomsg.
const RUNS = [
  {program: 'ccdpic5', sample: 'im920305', words: [], keys: ''},
  {program: 'ccdpic5', sample: 'im920305', words: ['800'], keys: 'F6'},
  {program: 'ccdpic5', sample: 'ccd92.act', words: ['view', 'nomean'], keys: 'F6,F7,F8,F5'},
  {program: 'ccdpic5', sample: 'ccd99', words: [], keys: 'F2,Up,Up,Down,Ins,Del,PgUp,PgDn,PgDn'},
  {program: 'ccdpic5', sample: 'im920305', words: ['nomsg'], keys: 'Right,Right,Left,Left,Left'},
  {program: 'ccdpic5', sample: 'ccd92.act', words: ['800', 'view'], keys: 'F8,Right,F2,Down'},
  {program: 'ccdpic5', sample: 'im920305', words: ['nomean'], keys: 'Home,End,F6,Home'},
  {program: 'ccdpic4', sample: 'im920305', words: [], keys: ''},
  {program: 'ccdpic4', sample: 'ccd92.act', words: ['800'], keys: 'F7'},
  {program: 'ccdpic4', sample: 'ccd99', words: ['nomean'], keys: 'F2,Ins,Ins,F5,F7'},
  {program: 'ccdpic4', sample: 'im920305', words: ['nomsg'], keys: 'Right,Right,Up,Left'},
  {program: 'ccdpic4', sample: 'ccd92.act', words: ['800', 'view'], keys: 'F2,Up,Down,PgUp,PgDn'},
  {program: 'ccdpic4', sample: 'ccd99', words: ['view'], keys: 'End,F6,Home'},
];

const KEYS = {
  F5: {key: 'F5', code: 'F5', windowsVirtualKeyCode: 116},
  F6: {key: 'F6', code: 'F6', windowsVirtualKeyCode: 117},
  Right: {key: 'ArrowRight', code: 'ArrowRight', windowsVirtualKeyCode: 39},
  Minus: {key: '-', code: 'Minus', text: '-', windowsVirtualKeyCode: 189},
  AltX: {key: 'x', code: 'KeyX', modifiers: 1, windowsVirtualKeyCode: 88},
};




function nativeOf(run, extra = {}) {
  return runNative(build, samples, {
    picture: join(samples, run.sample), ...run, ...extra,
  });
}

async function checkFrame(page, native, what) {
  const difference = frameDifference(await page.canvasPixels(), native.last);
  check(difference === '', what, difference);
}

async function pixelRuns(page, origin) {
  for (const run of RUNS) {
    const what = `${run.program} ${run.sample} [${run.words}] keys ${run.keys || '-'}`;
    await page.navigate(pageUrl(origin, run, true));
    await page.waitForState('waiting');
    const native = nativeOf(run);
    await checkFrame(page, native, `${what}: canvas equals the native snapshot`);
  }
  const placement = await page.evaluate(`(() => {
    const canvas = document.getElementById('screen');
    const box = canvas.getBoundingClientRect();
    const shown = [...document.body.querySelectorAll('*')].filter(
        (e) => e.getClientRects().length && !e.contains(canvas));
    canvas.focus();
    return {x: box.x, y: box.y, w: box.width, h: box.height,
            width: canvas.width, height: canvas.height, shown: shown.length,
            focused: document.activeElement === canvas,
            ring: getComputedStyle(canvas).outlineStyle};
  })()`);
  check(placement.x === 0 && placement.y === 0 && placement.w === placement.width &&
        placement.h === placement.height && placement.shown === 0 && placement.focused &&
        placement.ring === 'none',
        'bare=1 shows the canvas alone at scale 1 at the top left, with no focus ring',
        JSON.stringify(placement));
}

// A --keys name the programs do not know: the native host refuses it with
// status 2, and so does the page, naming it.
async function unknownKey(page, origin) {
  const run = {program: 'ccdpic5', sample: 'ccd99', words: [], keys: 'F6,Nope'};
  await page.navigate(pageUrl(origin, run, false));
  await page.waitForState('ended');
  const ended = await statusOf(page);
  const native = nativeOf(run);
  check(ended.status === String(native.status) && ended.failed &&
        ended.line.includes("'Nope'"),
        `an unknown key name is refused with the native status ${native.status}`,
        JSON.stringify(ended));
}

// The canvas is scaled by the largest whole factor that fits the window.
async function scaling(page, origin) {
  const sizes = [{width: 1600, height: 1400, scale: 2}, {width: 1000, height: 900, scale: 1},
                 {width: 2400, height: 2000, scale: 3}];
  for (const [i, size] of sizes.entries()) {
    await page.send('Emulation.setDeviceMetricsOverride',
                    {width: size.width, height: size.height, deviceScaleFactor: 1, mobile: false});
    if (i === 0) {  // the first frame is fitted as it comes, later ones on resizing
      await page.navigate(`${origin}/index.html`);
      await page.waitForState('waiting');
    }
    const shown = await page.evaluate(`new Promise((resolve) => requestAnimationFrame(() => {
      const canvas = document.getElementById('screen');
      const box = canvas.getBoundingClientRect();
      resolve({w: box.width, h: box.height, width: canvas.width, height: canvas.height,
               rendering: getComputedStyle(canvas).imageRendering});
    }))`);
    check(shown.w === shown.width * size.scale && shown.h === shown.height * size.scale &&
          shown.rendering === 'pixelated',
          `in a ${size.width} x ${size.height} window the screen is shown crisp at scale ${size.scale}`,
          JSON.stringify(shown));
  }
  // Narrower than the screen: every pixel kept, 1:1, in a box that pans,
  // and nothing else to scroll sideways.
  await page.send('Emulation.setDeviceMetricsOverride',
                  {width: 420, height: 900, deviceScaleFactor: 1, mobile: false});
  const narrow = await page.evaluate(`new Promise((resolve) => requestAnimationFrame(() => {
    const canvas = document.getElementById('screen');
    const box = document.getElementById('screen-box');
    const shown = canvas.getBoundingClientRect();
    resolve({w: shown.width, h: shown.height, width: canvas.width, height: canvas.height,
             boxScroll: box.scrollWidth, boxWidth: box.clientWidth,
             overflow: getComputedStyle(box).overflowX,
             hint: !document.getElementById('turn-hint').hidden,
             scrollWidth: document.documentElement.scrollWidth,
             clientWidth: document.documentElement.clientWidth});
  }))`);
  check(narrow.w === narrow.width && narrow.h === narrow.height &&
        narrow.boxScroll > narrow.boxWidth && narrow.overflow === 'auto' &&
        narrow.scrollWidth <= narrow.clientWidth && narrow.hint,
        'in a 420 x 900 window the screen is shown 1:1 in a box that pans, and the page ' +
        'asks to turn the phone',
        JSON.stringify(narrow));
  await page.send('Emulation.clearDeviceMetricsOverride');
}

// Opened as a file instead of from a server, the page cannot fetch its
// files and says how to serve it.
async function openedAsFile(page) {
  await page.navigate(pathToFileURL(join(site, 'index.html')).href);
  await page.waitForState('failed', {after: -1});
  const notice = await page.evaluate(`document.getElementById('status').textContent`);
  check(notice.includes('web server') && notice.includes('http.server'),
        'opened as a file, the page says it needs a web server', notice);
}





async function screenshotFile(page, dir) {
  await page.browser.send('Browser.setDownloadBehavior',
                          {behavior: 'allow', downloadPath: dir, eventsEnabled: true});
  const done = new Promise((resolve, reject) => {
    let name = '';
    const timer = setTimeout(() => reject(new Error('no download')), 10000);
    const listener = (message) => {
      if (message.method === 'Browser.downloadWillBegin')
        name = message.params.suggestedFilename;
      if (message.method === 'Browser.downloadProgress' &&
          message.params.state === 'completed') {
        clearTimeout(timer);
        page.browser.listeners.delete(listener);
        resolve(name);
      }
    };
    page.browser.listeners.add(listener);
  });
  await page.evaluate(`document.getElementById('screenshot').click()`);
  return join(dir, await done);
}

// A run of the picture under the name given, as the page runs it.
async function giveAndCompare(page, give, path, what) {
  const before = await page.runNumber();
  await give();
  await page.waitForState('waiting', {after: before});
  const native = runNative(build, samples,
                           {program: 'ccdpic5', picture: path, words: [], keys: ''});
  await checkFrame(page, native, what);
  return native;
}

async function fileInput(page, origin) {
  const dir = mkdtempSync(join(tmpdir(), 'ccd-upload-'));
  try {
    const upload = join(dir, 'upload.act');
    copyFileSync(join(samples, 'ccd92.act'), upload);
    await page.navigate(`${origin}/index.html`);
    await page.waitForState('waiting');
    await giveAndCompare(page, () => giveFiles(page, [upload]), upload,
                         'a file given through the file input is shown');
    const shown = await statusOf(page);
    check(shown.line.includes('upload.act'), 'the run names the file given', shown.line);

    // A special.cfg of the user's replaces the bundled one: this one is
    // refused, and the run ends with the program's own message.
    const config = join(dir, 'special.cfg');
    writeFileSync(config, 'x\n');
    let before = await page.runNumber();
    await giveFiles(page, [config]);
    await page.waitForState('ended', {after: before});
    const ended = await statusOf(page);
    const failed = runNative(build, samples, {program: 'ccdpic5', picture: upload,
                                              words: [], keys: '', config: 'x\n'});
    check(ended.status === String(failed.status) && ended.failed,
          'a refused special.cfg ends the run with the native status, shown as a failure',
          JSON.stringify(ended));
    check(plainLines(ended.screen) === plainLines(failed.screen),
          'the text screen of that run equals the native one',
          `page:\n${ended.screen}\nnative:\n${failed.screen}`);
    const verdictColour = await page.evaluate(`[...document.querySelectorAll('#console span')]
        .find((span) => span.textContent.includes('no Data Corruption')).style.color`);
    check(verdictColour === 'rgb(255, 255, 85)',
          'the text screen shows the verdict in the yellow the program chose', verdictColour);

    await giveAndCompare(page, () => page.evaluate(`document.getElementById('bundled').click()`),
                         upload, 'the bundled special.cfg is back on request');
    const dropped = join(dir, 'dropped99');
    copyFileSync(join(samples, 'ccd99'), dropped);
    await giveAndCompare(page, () => dropFile(page, dropped), dropped,
                         'a file dropped on the page is shown');

    const picture = readPng(await screenshotFile(page, dir));
    const native = runNative(build, samples,
                             {program: 'ccdpic5', picture: dropped, words: [], keys: ''});
    const difference = frameDifference(
        {width: picture.width, height: picture.height, rgba: rgbaOf(picture.rgb)}, native.last);
    check(difference === '', 'the screenshot button saves the frame as PNG', difference);
  } finally {
    rmSync(dir, {recursive: true, force: true});
  }
}

function rgbaOf(rgb) {
  const rgba = Buffer.alloc(rgb.length / 3 * 4, 255);
  for (let i = 0; i < rgb.length / 3; i++) rgb.copy(rgba, i * 4, i * 3, i * 3 + 3);
  return rgba;
}

async function typedKeys(page, origin) {
  const cases = [
    {program: 'ccdpic5', sample: 'im920305', words: [], last: 'Minus'},
    {program: 'ccdpic4', sample: 'ccd99', words: ['800'], last: 'AltX'},
  ];
  for (const run of cases) {
    await page.navigate(pageUrl(origin, {...run, keys: ''}, false));
    await page.waitForState('waiting');
    const typed = [];
    for (const key of ['F6', 'Right', 'F5']) {
      await page.pressKey(KEYS[key]);
      await page.waitForState('waiting');
      typed.push(key);
      const native = nativeOf({...run, keys: typed.join(',')});
      await checkFrame(page, native,
                       `${run.program}: typing ${typed.join(',')} gives the native frame`);
    }
    await page.evaluate(`document.querySelector('#keypad [data-key=F7]').click()`);
    await page.waitForState('waiting');
    typed.push('F7');
    await checkFrame(page, nativeOf({...run, keys: typed.join(',')}),
                     `${run.program}: the on-screen F7 button gives the native frame`);
    await page.pressKey(KEYS[run.last]);
    await page.waitForState('ended');
    typed.push(run.last);
    const native = nativeOf({...run, keys: typed.join(',')});
    const ended = await statusOf(page);
    check(ended.status === String(native.status) && !ended.failed,
          `${run.program}: ${run.last} ends the run with the native exit status ${native.status}`,
          JSON.stringify(ended));
  }
}

const {server, origin} = await serveSite(site);
const browser = await Browser.launch();
try {
  const page = await browser.newPage();
  await pixelRuns(page, origin);
  await fileInput(page, origin);
  await typedKeys(page, origin);
  await unknownKey(page, origin);
  await scaling(page, origin);
  check(page.errors.length === 0, 'no script error on the page', page.errors.join('\n'));
  await openedAsFile(await browser.newPage());
} catch (error) {
  check(false, 'the browser tests ran to their end', error.stack);
} finally {
  await browser.close();
  server.close();
}
const failures = failureCount();
console.log(failures ? `${failures} failed` : 'all passed');
process.exit(failures ? 1 : 0);
