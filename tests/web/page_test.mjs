// The page as a visitor meets it, in headless Chromium: the end of a run,
// the screen's size in device pixels, the program's report, files chosen
// while the module loads, huge files and odd names, the link to a run,
// use without a network, mistyped parameters, keys on buttons, and the
// accessibility rules of axe-core in every state.
//
// Usage: node page_test.mjs SITE_DIR NATIVE_BUILD_DIR SAMPLES_DIR
import {copyFileSync, mkdtempSync, readFileSync, rmSync, truncateSync,
        writeFileSync} from 'node:fs';
import {createRequire} from 'node:module';
import {tmpdir} from 'node:os';
import {join, resolve} from 'node:path';
import {Browser} from './browser.mjs';
import {check, dropFile, failureCount, frameDifference, giveFiles, pageUrl, plainLines,
        statusNotes, statusOf, workerInCharge} from './kit.mjs';
import {runNative} from './native.mjs';
import {decodePng} from './png.mjs';
import {serveSite} from './site_server.mjs';

const [site, build, samples] = process.argv.slice(2).map((p) => resolve(p));
if (process.argv.length < 5) {
  console.error('usage: node page_test.mjs SITE_DIR NATIVE_BUILD_DIR SAMPLES_DIR');
  process.exit(2);
}
const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'),
                               'utf8');

const MINUS = {key: '-', code: 'Minus', text: '-', windowsVirtualKeyCode: 189};
const F6 = {key: 'F6', code: 'F6', windowsVirtualKeyCode: 117};
const SPACE = {key: ' ', code: 'Space', text: ' ', windowsVirtualKeyCode: 32};
const MB = 1024 * 1024;

function view(width, height, scale, mobile = scale > 1) {
  return {width, height, deviceScaleFactor: scale, mobile};
}

async function checkFrame(page, native, what) {
  const difference = frameDifference(await page.canvasPixels(), native.last);
  check(difference === '', what, difference);
}

// axe-core's violations in the page as it stands. The text screen and the
// report show the PC's own 16 colours, as the program chose them (dark
// blue on black among them): their contrast is the program's, and their
// text is there as text; every other rule holds for them too.
async function axeViolations(page) {
  await page.evaluate(`window.axe || (0, eval)(${JSON.stringify(axeSource)})`);
  return page.evaluate(`axe.run(document, {resultTypes: ['violations']}).then((r) =>
      r.violations.map((v) => ({id: v.id, nodes: v.nodes.filter((n) => v.id !== 'color-contrast' ||
          !document.querySelector(n.target[0]).closest('#console, #report-text'))}))
        .filter((v) => v.nodes.length)
        .map((v) => v.id + ': ' + v.nodes.map((n) => n.target.join(' ')).join(', ')))`);
}

async function checkAxe(page, state) {
  const violations = await axeViolations(page);
  check(violations.length === 0, `axe-core finds no violation ${state}`, violations.join('\n'));
}

// A run to its end at three sizes: the end said in words, the last
// picture kept, no key buttons, no empty text screen, the next steps.
async function endOfRun(page, origin) {
  for (const size of [view(1920, 1080, 1), view(1280, 800, 1), view(390, 844, 3)]) {
    await page.send('Emulation.setDeviceMetricsOverride', size);
    await page.navigate(`${origin}/index.html`);
    await page.waitForState('waiting');
    const before = await page.canvasPixels();
    await page.pressKey(MINUS);
    await page.waitForState('ended');
    const ended = await page.evaluate(`(() => {
      const shown = (id) => {
        const e = document.getElementById(id);
        return !!e && e.getClientRects().length > 0 && getComputedStyle(e).visibility !== 'hidden';
      };
      return {status: document.getElementById('status').textContent,
              canvas: shown('screen'), keypad: shown('keypad'), console: shown('console'),
              again: shown('run-again'), another: shown('open-another'),
              focused: document.activeElement.id};
    })()`);
    const after = await page.canvasPixels();
    check(ended.status === 'ccdpic5 has ended.' && ended.canvas && !ended.keypad &&
          !ended.console && ended.again && ended.another && ended.focused === 'run-again' &&
          Buffer.compare(before.rgba, after.rgba) === 0,
          `at ${size.width} x ${size.height} the end of a run shows the ended state, ` +
          'the last picture and Run again / Open another picture', JSON.stringify(ended));
    if (size.width === 1280) await checkAxe(page, 'after the end of a run');
  }
  const again = await page.runNumber();
  await page.evaluate(`document.getElementById('run-again').click()`);
  const state = await page.waitForState('waiting,ended', {after: again});
  check(state === 'waiting' && await page.runNumber() === again + 1,
        'Run again starts the next run, which waits for a key', state);
  await page.send('Emulation.clearDeviceMetricsOverride');
}

// Where the canvas is in the screenshot, and whether each of its pixels is
// a square of factor x factor device pixels of its own colour.
async function crispness(page) {
  const shown = await page.evaluate(`new Promise((resolve) => {
    document.getElementById('screen').scrollIntoView({block: 'center'});
    requestAnimationFrame(() => requestAnimationFrame(() => {
      const canvas = document.getElementById('screen');
      const box = canvas.getBoundingClientRect();
      resolve({x: box.x, y: box.y, w: box.width, h: box.height, width: canvas.width,
               height: canvas.height, ratio: devicePixelRatio,
               viewWidth: innerWidth, viewHeight: innerHeight});
    }));
  })`);
  // Layout keeps sizes in 64ths of a CSS pixel, and the canvas is painted
  // on the device pixels nearest its edges: a whole factor is whole to
  // within a fraction of a device pixel over the width.
  const factor = Math.round(shown.w * shown.ratio / shown.width * 64) / 64;
  const left = shown.x * shown.ratio, top = shown.y * shown.ratio;
  const near = (value) => Math.abs(value - Math.round(value)) < 0.05;
  const whole = Number.isInteger(factor) && factor >= 1 && near(left) && near(top) &&
      Math.abs(shown.w * shown.ratio - factor * shown.width) < 0.5;
  const edge = 0.05;
  const visible = shown.x >= -edge && shown.y >= -edge &&
      shown.x + shown.w <= shown.viewWidth + edge && shown.y + shown.h <= shown.viewHeight + edge;
  if (!whole || !visible) return {...shown, factor, whole, visible};
  const {data} = await page.send('Page.captureScreenshot', {format: 'png'});
  const shot = decodePng(Buffer.from(data, 'base64'));
  const canvas = await page.canvasPixels();
  const channels = shot.rgb.length / (shot.width * shot.height);
  let differing = 0, first = null;
  const k = Math.round(factor);
  for (let y = 0; y < shot.height; y++) {
    const row = Math.floor((y - Math.round(top)) / k);
    if (row < 0 || row >= canvas.height) continue;
    for (let x = 0; x < shot.width; x++) {
      const column = Math.floor((x - Math.round(left)) / k);
      if (column < 0 || column >= canvas.width) continue;
      const s = (y * shot.width + x) * channels, c = (row * canvas.width + column) * 4;
      if (shot.rgb[s] !== canvas.rgba[c] || shot.rgb[s + 1] !== canvas.rgba[c + 1] ||
          shot.rgb[s + 2] !== canvas.rgba[c + 2]) {
        differing++;
        first = first || {x, y, shot: [...shot.rgb.subarray(s, s + 3)],
                          canvas: [...canvas.rgba.subarray(c, c + 3)]};
      }
    }
  }
  return {...shown, factor, whole, visible, differing, first, shot: [shot.width, shot.height]};
}

async function crispScreens(page, origin) {
  await page.send('Emulation.setDeviceMetricsOverride', view(390, 844, 3));
  await page.navigate(`${origin}/index.html`);
  await page.waitForState('waiting');
  const portrait = await crispness(page);
  const noTurnHint = await page.evaluate(`document.getElementById('turn-hint').hidden`);
  check(portrait.whole && portrait.visible && portrait.differing === 0 && portrait.factor === 1 &&
        noTurnHint,
        'at 390 x 844, scale 3, the screen is 640 x 480 device pixels, whole and crisp',
        JSON.stringify(portrait));
  await checkAxe(page, 'on a phone waiting for a key');

  await page.send('Emulation.setDeviceMetricsOverride', view(844, 390, 3));
  await page.evaluate(`document.getElementById('fullscreen').click()`, true);
  await page.evaluate(`new Promise((resolve) => document.fullscreenElement ? resolve() :
      document.addEventListener('fullscreenchange', resolve, {once: true}))`);
  const landscape = await crispness(page);
  check(landscape.whole && landscape.visible && landscape.differing === 0 &&
        landscape.factor === 2,
        'at 844 x 390 in full screen, scale 3, the screen is drawn twice over in device ' +
        'pixels, whole and crisp', JSON.stringify(landscape));
  const keypad = await page.evaluate(`(() => {
    const k = document.getElementById('keypad');
    return document.fullscreenElement.contains(k) && k.getClientRects().length > 0;
  })()`);
  check(keypad, 'full screen on a touch screen keeps the key buttons');
  await page.evaluate('document.exitFullscreen()');

  await page.send('Emulation.setDeviceMetricsOverride', view(1920, 1080, 1));
  const wide = await crispness(page);
  check(wide.whole && wide.visible && wide.differing === 0 && wide.factor === 2,
        'at 1920 x 1080 the 640 x 480 screen is drawn at 2, the largest whole factor that fits',
        JSON.stringify(wide));
  await page.send('Emulation.clearDeviceMetricsOverride');
}

// A file shorter than any good length: the report shows its verdict, open.
async function shortFileReport(page, origin, dir) {
  const short = join(dir, 'im920305');
  writeFileSync(short, readFileSync(join(samples, 'im920305')).subarray(0, 100000));
  await page.navigate(`${origin}/index.html`);
  await page.waitForState('waiting');
  const before = await page.runNumber();
  await dropFile(page, short);
  await page.waitForState('waiting', {after: before});
  const report = await page.evaluate(`({open: document.getElementById('report').open,
      hidden: document.getElementById('report').hidden,
      text: document.getElementById('report-text').textContent,
      sample: document.getElementById('sample').selectedOptions[0].textContent,
      file: document.getElementById('file').value})`);
  check(!report.hidden && report.open && report.text.includes('may, or may not be corrupted') &&
        report.text.includes('Row Count is'),
        'a short file shows its verdict in the report, open', JSON.stringify(report));
  check(report.sample === 'im920305 (your file)' && report.file === '',
        'after a drop the form names the dropped file', JSON.stringify(report));
  await page.navigate(`${origin}/index.html`);
  await page.waitForState('waiting');
  const good = await page.evaluate(`({open: document.getElementById('report').open,
      text: document.getElementById('report-text').textContent})`);
  check(!good.open && good.text.includes('no Data Corruption'),
        'a good file keeps its report at hand, closed', JSON.stringify(good));
}

// A file chosen while the module still loads runs once it is there.
async function chosenWhileLoading(page, origin, delays, dir) {
  const chosen = join(dir, 'chosen.act');
  copyFileSync(join(samples, 'ccd92.act'), chosen);
  delays.set('/ccdweb.wasm', 1500);
  try {
    await page.navigate(`${origin}/index.html`);
    const loading = await page.evaluate(`({state: document.body.dataset.state,
        progress: getComputedStyle(document.getElementById('loading')).display})`);
    check(loading.state === 'loading' && loading.progress !== 'none',
          'the page shows its loading progress', JSON.stringify(loading));
    await checkAxe(page, 'while the module loads');
    await giveFiles(page, [chosen]);
    await page.waitForState('waiting');
  } finally {
    delays.delete('/ccdweb.wasm');
  }
  const native = runNative(build, samples, {program: 'ccdpic5', picture: chosen, words: [],
                                            keys: ''});
  await checkFrame(page, native, 'a file chosen during loading is the one that runs');
}

// Twenty files of 200 MB one after the other: the page keeps only what the
// program reads, and lets each go for the next.
async function hugeFiles(page, origin, dir) {
  await page.watchWasmMemory();
  await page.navigate(`${origin}/index.html`);
  await page.waitForState('waiting');
  let last = '';
  for (let i = 0; i < 20; i++) {
    last = join(dir, `huge${String(i).padStart(2, '0')}`);
    writeFileSync(last, '');
    truncateSync(last, 200 * MB);  // sparse: no disk for the zeros
    const before = await page.runNumber();
    await dropFile(page, last);
    await page.waitForState('waiting,ended', {after: before, timeoutMs: 60000});
    if (i < 19) rmSync(last);
  }
  const memory = await page.wasmMemory();
  const ended = await statusOf(page);
  check(memory.length > 0 && Math.max(...memory) < 64 * MB && ended.line.includes('ccdpic5'),
        'twenty files of 200 MB keep the module memory under 64 MB',
        `${JSON.stringify(memory)} ${ended.line}`);
  const native = runNative(build, samples, {program: 'ccdpic5', picture: last, words: [],
                                            keys: ''});
  check(ended.status === String(native.status) &&
        plainLines(ended.screen) === plainLines(native.screen),
        'a 200 MB file ends the run as the native one does, with its text screen',
        `page:\n${ended.screen}\nnative:\n${native.screen}`);
  await checkAxe(page, 'with the text screen of a run that stopped early');
}

// When the module's memory cannot be had, the page says so plainly. The
// module's malloc is made to fail for anything the size of a picture.
async function outOfMemory(browser, origin) {
  const page = await browser.newPage({fresh: true});
  await page.send('Page.addScriptToEvaluateOnNewDocument', {source: `
    let made;
    Object.defineProperty(window, 'createCcdModule', {configurable: true,
      get: () => made,
      set: (create) => {
        made = (...args) => create(...args).then((module) => {
          // The module puts its own function in place on the first call:
          // that is let through, and this one stays.
          const malloc = module._malloc;
          const failing = (size) => size > 100000 ? 0 : malloc(size);
          Object.defineProperty(module, '_malloc', {get: () => failing, set: () => {}});
          return module;
        });
      }});`});
  await page.navigate(`${origin}/index.html`);
  await page.waitForState('ended');
  const ended = await statusOf(page);
  check(ended.failed && ended.line.startsWith('Out of memory: ') &&
        ended.line.includes('im920305'),
        'a picture the memory cannot hold ends in a plain "Out of memory" message',
        JSON.stringify(ended));
}

// A name with line breaks is one name, not a name and option words.
async function nameWithLineBreaks(page, origin, dir) {
  const name = 'other\n800\nview';
  const path = join(dir, name);
  copyFileSync(join(samples, 'ccd99'), path);
  await page.navigate(`${origin}/index.html`);
  await page.waitForState('waiting');
  const before = await page.runNumber();
  await giveFiles(page, [path]);
  await page.waitForState('waiting', {after: before});
  const native = runNative(build, samples, {program: 'ccdpic5', picture: path, words: [],
                                            keys: ''});
  await checkFrame(page, native, 'a line break in a file name is part of the name');
}

// The link of a run, opened in a fresh context, draws the same frame.
async function copiedLink(browser, page, origin) {
  await page.navigate(pageUrl(origin, {program: 'ccdpic4', sample: 'ccd92.act',
                                       words: ['800'], keys: 'F2'}, false));
  await page.waitForState('waiting');
  const opened = new URLSearchParams(await page.evaluate('location.search'));
  check(opened.get('keys') === 'F2' && opened.get('words') === '800',
        'the address keeps the keys and words it was opened with', opened.toString());
  for (const key of [F6]) {
    await page.pressKey(key);
    await page.waitForState('waiting');
  }
  await page.evaluate(`document.querySelector('#keypad [data-key=Right]').click()`);
  await page.waitForState('waiting');
  await page.evaluate(`document.getElementById('copy-link').click()`);
  const link = await page.evaluate(`new Promise((resolve) => setTimeout(() =>
      resolve(document.getElementById('link').value), 100))`);
  const fresh = await browser.newPage({fresh: true});
  await fresh.navigate(link);
  await fresh.waitForState('waiting');
  const native = runNative(build, samples, {program: 'ccdpic4', picture: join(samples, 'ccd92.act'),
                                            words: ['800'], keys: 'F2,F6,Right'});
  await checkFrame(fresh, native, `the copied link ${link.replace(origin, '')} draws the ` +
                   'native frame in a fresh context');
  check(fresh.errors.length === 0, 'no script error on the linked page', fresh.errors.join('\n'));

  // The address follows the settings.
  await page.evaluate(`document.querySelector('input[name=word][value=nomsg]').click()`);
  const address = await page.evaluate('location.search');
  const settings = new URLSearchParams(address);
  check(settings.get('program') === 'ccdpic4' && settings.get('words') === '800,nomsg' &&
        settings.get('sample') === 'ccd92.act' && !settings.has('keys'),
        'the address follows the settings as they change', address);
}

// file=URL: a picture on another server that allows it by CORS; the link
// of the run names it again.
async function pictureFromAnotherServer(page, origin) {
  const pictures = await serveSite(samples, {cors: true});
  try {
    const address = `${pictures.origin}/ccd92.act`;
    await page.navigate(`${origin}/index.html?file=${encodeURIComponent(address)}&keys=F7`);
    await page.waitForState('waiting');
    await checkFrame(page, runNative(build, samples, {program: 'ccdpic5',
                                                      picture: join(samples, 'ccd92.act'),
                                                      words: [], keys: 'F7'}),
                     'file= shows a picture from another server that allows it');
    await page.evaluate(`document.getElementById('copy-link').click()`);
    const link = new URL(await page.evaluate(`new Promise((resolve) => setTimeout(() =>
        resolve(document.getElementById('link').value), 100))`));
    check(link.searchParams.get('file') === address && link.searchParams.get('keys') === 'F7' &&
          !link.searchParams.has('sample'),
          'the link of that run names the picture by its address', link.href);
  } finally {
    pictures.server.close();
  }
}

// Dragging a file over the page lights the drop zone up.
async function dropZone(page, origin) {
  await page.navigate(`${origin}/index.html`);
  await page.waitForState('waiting');
  const data = {items: [], files: [join(samples, 'ccd99')], dragOperationsMask: 1};
  await page.send('Input.dispatchDragEvent', {type: 'dragEnter', x: 100, y: 100, data});
  const lit = await page.evaluate(`({overlay: getComputedStyle(document.getElementById('drop-overlay')).display,
      zone: document.getElementById('drop-zone').getClientRects().length})`);
  await page.send('Input.dispatchDragEvent', {type: 'dragCancel', x: 100, y: 100, data});
  check(lit.overlay !== 'none' && lit.zone > 0, 'a file dragged over the page lights the drop zone',
        JSON.stringify(lit));
}

// The host's notes stand in the status line: here a special.cfg of the
// user's names a mode the adapter cannot show.
async function hostNotes(page, origin, dir) {
  const config = join(dir, 'special.cfg');
  writeFileSync(config, 'VGA 71\n');
  await page.navigate(`${origin}/index.html`);
  await page.waitForState('waiting');
  const before = await page.runNumber();
  await giveFiles(page, [config]);
  await page.waitForState('waiting', {after: before});
  const notes = await statusNotes(page);
  check(notes.length === 1 && notes[0].includes('video mode 0x71 is not a 256-colour graphics mode'),
        'a note of the host stands in the status line', JSON.stringify(notes));
  await page.evaluate(`document.getElementById('bundled').click()`);
}

// A dropped file whose name is longer than the 32 characters that tell the
// kind, and whose whole name would make it another: the status line says so.
async function longNameNote(page, origin, dir) {
  const long = join(dir, 'uosat-ccd-picture-of-the-second-pass.act');
  writeFileSync(long, readFileSync(join(samples, 'ccd92.act')));
  await page.navigate(`${origin}/index.html`);
  await page.waitForState('waiting');
  const before = await page.runNumber();
  await dropFile(page, long);
  await page.waitForState('waiting', {after: before});
  const notes = await statusNotes(page);
  check(notes.some((note) => note.includes('only the first 32 characters') &&
                   note.includes('would make it an act file')),
        'a long name that hides its kind is noted in the status line', JSON.stringify(notes));
}

// Mistyped parameters are said, in the status line.
async function mistypedParameters(page, origin) {
  await page.navigate(`${origin}/index.html?program=ccdpic6&sampel=ccd99&sample=ccd100&` +
                      'words=800,viev');
  await page.waitForState('waiting');
  const notes = await statusNotes(page);
  const said = (part) => notes.some((note) => note.includes(part));
  check(said('"ccdpic6"') && said('"sampel"') && said('"ccd100"') && said('"viev"'),
        'mistyped program, sample, words and parameter names are reported',
        JSON.stringify(notes));
}

// What the graphics screen says, in words for a screen reader: the file
// name, the exposure time and the panel's values, after each key too.
async function screenReaderWords(page, origin) {
  for (const program of ['ccdpic5', 'ccdpic4']) {
    await page.navigate(pageUrl(origin, {program, sample: 'im920305', words: []}, false));
    await page.waitForState('waiting');
    const words = () => page.evaluate(`({words: document.getElementById('screen-words').textContent,
        status: document.getElementById('status').textContent,
        live: document.getElementById('screen-words').closest('[aria-live]') !== null})`);
    const first = await words();
    await page.pressKey({key: 'ArrowRight', code: 'ArrowRight', windowsVirtualKeyCode: 39});
    await page.waitForState('waiting');
    const brighter = await words();
    check(first.live && first.words.includes('IM920305') && first.words.includes('13:07:45') &&
          first.words.includes('Factor 100') && brighter.words.includes('Factor 110') &&
          first.status.includes('im920305, exposed 5/Mar/92 at 13:07:45 UTC'),
          `${program}: the status tells file, exposure time and panel values in words`,
          JSON.stringify({first, brighter}));
  }
}

// Space on a focused key button presses it, even while the program waits.
async function spaceOnButton(page, origin) {
  const run = {program: 'ccdpic5', sample: 'im920305', words: [], keys: ''};
  await page.navigate(pageUrl(origin, run, false));
  await page.waitForState('waiting');
  await page.evaluate(`document.querySelector('#keypad [data-key=F7]').focus()`);
  await page.pressKey(SPACE);
  await page.waitForState('waiting');
  await checkFrame(page, runNative(build, samples, {...run, picture: join(samples, 'im920305'),
                                                    keys: 'F7'}),
                   'Space on the focused F7 button gives F7 alone');
}

// After one visit the page opens and runs its samples without a network.
async function offline(browser, origin, server) {
  const page = await browser.newPage({fresh: true});
  await page.navigate(`${origin}/index.html?sample=ccd99`);
  await page.waitForState('waiting');
  await workerInCharge(page);
  server.close();
  server.closeAllConnections();
  await page.navigate(`${origin}/index.html?sample=ccd92.act`);
  const state = await page.waitForState('waiting,failed', {after: -1});
  check(state === 'waiting', 'with the server gone, a reload runs a sample', state);
}

const {server, delays, origin} = await serveSite(site);
const browser = await Browser.launch();
const dir = mkdtempSync(join(tmpdir(), 'ccd-page-'));
try {
  const page = await browser.newPage();
  await endOfRun(page, origin);
  await crispScreens(page, origin);
  await shortFileReport(page, origin, dir);
  await chosenWhileLoading(page, origin, delays, dir);
  await nameWithLineBreaks(page, origin, dir);
  await hugeFiles(page, origin, dir);
  await copiedLink(browser, page, origin);
  await pictureFromAnotherServer(page, origin);
  await dropZone(page, origin);
  await hostNotes(page, origin, dir);
  await longNameNote(page, origin, dir);
  await mistypedParameters(page, origin);
  await spaceOnButton(page, origin);
  await screenReaderWords(page, origin);
  await checkAxe(page, 'while the program waits for a key');
  check(page.errors.length === 0, 'no script error and no refusal of the page\'s policy',
        page.errors.join('\n'));
  await outOfMemory(browser, origin);
  await offline(browser, origin, server);
} catch (error) {
  check(false, 'the page tests ran to their end', error.stack);
} finally {
  await browser.close();
  server.close();
  rmSync(dir, {recursive: true, force: true});
}
const failures = failureCount();
console.log(failures ? `${failures} failed` : 'all passed');
process.exit(failures ? 1 : 0);
