// file= against servers that answer badly, in headless Chromium with the
// service worker in charge: a body without end, bodies of 1 GiB and past
// 4 GiB with their Content-Length, one that trickles (ended by a sample, a
// program chosen, Run again, and the time limit), a picture marked
// no-store, a missing one, and addresses that cannot be fetched. The page
// stays usable (a sample chosen afterwards runs), says what happened in
// the status line, lets go of a body once it has what the programs read,
// keeps its memory bounded and stores none of these answers.
//
// Usage: node fetch_test.mjs SITE_DIR NATIVE_BUILD_DIR SAMPLES_DIR
import {mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {basename, join, resolve} from 'node:path';
import {Browser} from './browser.mjs';
import {check, failureCount, frameDifference, plainLines, statusNotes, statusOf,
        workerInCharge} from './kit.mjs';
import {runNative} from './native.mjs';
import {ANSWERS, pictureAnswers} from './picture_answers.mjs';
import {serveSite} from './site_server.mjs';

const [site, build, samples] = process.argv.slice(2).map((p) => resolve(p));
if (process.argv.length < 5) {
  console.error('usage: node fetch_test.mjs SITE_DIR NATIVE_BUILD_DIR SAMPLES_DIR');
  process.exit(2);
}

const MB = 1024 * 1024;
const PICTURE = readFileSync(join(samples, 'ccd92.act'));
// Past every length the programs read: any longer file runs as this one.
const LONG_FILE_BYTES = 400000;
// What the page may take of a body it lets go of: the bytes the programs
// read, and what the network and the browser hold on the way.
const MOST_SENT = 32 * MB;
// A bound that detects a page that never lets go, not a speed.
const LET_GO_MS = 5000;
const CUT_NOTE = 'the page stopped reading it there';
// Chooses the sample ccd99 in the form, as a user does.
const CHOOSE_SAMPLE = `(() => {
  const list = document.getElementById('sample');
  list.value = 'ccd99';
  list.dispatchEvent(new Event('change', {bubbles: true}));
})()`;

// The answers the page is given, with what each must give.
const LONG_ANSWERS = [
  {path: ANSWERS.endless, what: 'a body without end or length', cut: true},
  {path: ANSWERS.gigabyte, what: 'a body of 1 GiB with its Content-Length', cut: false},
  {path: ANSWERS.past32, what: 'a body of 4 GiB + 351,937 bytes with its Content-Length',
   cut: false},
];
const BAD_ADDRESSES = [
  {file: '%', says: 'not followed by two hexadecimal digits'},
  {file: 'ccd%zz.act', says: 'not followed by two hexadecimal digits'},
  {file: 'http://[::1/ccd99', says: 'not a valid address'},
  {file: 'ftp://127.0.0.1/ccd99', says: 'only http and https'},
];

const {server, answers, origin} = await serveSite(site);
const served = pictureAnswers(PICTURE);
served.add(answers);

function fileUrl(file) {
  return `${origin}/index.html?file=${encodeURIComponent(file)}`;
}

async function until(condition, ms, what) {
  for (const start = Date.now(); !condition(); ) {
    if (Date.now() - start > ms) throw new Error(`${what}: not within ${ms} ms`);
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}

function requestsFor(path) {
  return served.requests.filter((made) => made.path === path);
}

// The next request for the path after the `known` ones.
async function nextRequest(path, known) {
  await until(() => requestsFor(path).length > known, LET_GO_MS, `a request for ${path}`);
  return requestsFor(path)[known];
}

// A row that throws counts as failed; the rows after it still run.
async function row(what, body) {
  try {
    await body();
  } catch (error) {
    check(false, what, error.message.match(/[^\n]*Error: [^\n]*/g)?.pop() || error.message);
  }
}

// Usable: the sample chosen in the form runs and waits for a key.
async function sampleRuns(page, what) {
  const before = await page.runNumber();
  await page.evaluate(CHOOSE_SAMPLE);
  await page.waitForState('waiting', {after: before});
  const shown = await statusOf(page);
  check(shown.line.includes('ccd99') && !shown.failed, `${what}, a sample chosen then runs`,
        JSON.stringify(shown));
}

async function heapBytes(page) {
  const heap = await page.send('Runtime.getHeapUsage');
  return heap.usedSize + (heap.backingStorageSize || 0);
}

// Long bodies: the run ends as the native one of a long file does, the
// body is let go of after what the programs read, and a body of no length
// is said to be cut.
async function longAnswers(page, dir) {
  const long = join(dir, 'long');
  writeFileSync(long, Buffer.concat([PICTURE, Buffer.alloc(LONG_FILE_BYTES - PICTURE.length)]));
  for (const answer of LONG_ANSWERS) {
    await row(answer.what, async () => {
      const known = requestsFor(answer.path).length;
      await page.navigate(fileUrl(answer.path));
      await page.waitForState('ended');
      const made = await nextRequest(answer.path, known);
      await until(() => made.closed, LET_GO_MS, `${answer.path} let go`);
      const ended = await statusOf(page);
      const native = runNative(build, samples, {program: 'ccdpic5', picture: long,
                                                name: basename(answer.path), words: [], keys: ''});
      check(ended.status === String(native.status) &&
            plainLines(ended.screen) === plainLines(native.screen),
            `${answer.what}: the run ends as the native one of a long file`,
            `page:\n${JSON.stringify(ended)}\nnative:\n${native.screen}`);
      check(!made.ended && made.sent < MOST_SENT,
            `${answer.what}: the page lets go after ${(made.sent / MB).toFixed(1)} MB`,
            JSON.stringify(made));
      const said = (await statusNotes(page)).some((note) => note.includes(CUT_NOTE));
      check(said === answer.cut,
            `${answer.what}: the status line ${answer.cut ? 'says' : 'does not say'} ` +
            'the body was cut', JSON.stringify(await statusNotes(page)));
      const memory = {wasm: await page.wasmMemory(), heap: await heapBytes(page)};
      check(memory.wasm.length > 0 && Math.max(...memory.wasm) < 64 * MB &&
            memory.heap < 64 * MB,
            `${answer.what}: the module's memory and the script heap stay under 64 MB`,
            JSON.stringify(memory));
    });
  }
  await row('after long bodies', () => sampleRuns(page, 'after long bodies'));
}

// A picture that trickles in: each way of choosing something else ends
// its fetch at once, and the last one meets the time limit.
async function trickle(page) {
  const endings = [
    {what: 'another program chosen', act: `document.querySelector(
        'input[name=program][value=ccdpic4]').click()`},
    {what: 'Run again', act: `document.getElementById('run').click()`},
    {what: 'a sample chosen', act: CHOOSE_SAMPLE, sample: true},
  ];
  for (const ending of endings) {
    await row(`a trickling picture ended by ${ending.what}`, async () => {
      const known = requestsFor(ANSWERS.trickle).length;
      await page.navigate(fileUrl(ANSWERS.trickle));
      const made = await nextRequest(ANSWERS.trickle, known);
      const before = await page.runNumber();
      await page.evaluate(ending.act);
      await until(() => made.closed, LET_GO_MS, 'the trickling fetch ended');
      if (ending.sample) {
        await page.waitForState('waiting', {after: before});
      } else {
        await nextRequest(ANSWERS.trickle, known + 1);
      }
      const shown = await statusOf(page);
      check(made.closed && made.sent < PICTURE.length &&
            (!ending.sample || shown.line.includes('ccd99')),
            `${ending.what} ends the fetch of a trickling picture and starts the new run`,
            JSON.stringify({made, shown}));
    });
  }
  await row('a trickling picture meets the time limit', async () => {
    const known = requestsFor(ANSWERS.trickle).length;
    await page.navigate(fileUrl(ANSWERS.trickle));
    const made = await nextRequest(ANSWERS.trickle, known);
    await page.waitForState('ended', {timeoutMs: 45000});
    const ended = await statusOf(page);
    await until(() => made.closed, LET_GO_MS, 'the trickling fetch ended');
    check(ended.failed && ended.line.includes('trickle.act did not come within') &&
          ended.status === '-1',
          'a trickling picture ends at the time limit with a message in the status line',
          JSON.stringify(ended));
    await sampleRuns(page, 'after the time limit');
  });
}

// A same-origin picture marked no-store runs as the native one.
async function noStore(page) {
  await row('a picture marked no-store', async () => {
    await page.navigate(fileUrl(ANSWERS.noStore));
    await page.waitForState('waiting');
    const native = runNative(build, samples, {program: 'ccdpic5', picture: join(samples, 'ccd92.act'),
                                              name: 'no-store.act', words: [], keys: ''});
    const difference = frameDifference(await page.canvasPixels(), native.last);
    check(difference === '', 'a picture marked no-store is shown', difference);
  });
}

// Addresses that cannot be fetched are said, and the sample runs; a
// missing picture ends the run with the server's answer.
async function badAddresses(page) {
  for (const bad of BAD_ADDRESSES) {
    await row(`file=${bad.file}`, async () => {
      await page.navigate(fileUrl(bad.file));
      await page.waitForState('waiting');
      const said = await statusNotes(page);
      const shown = await statusOf(page);
      check(said.some((note) => note.includes(`"${bad.file}"`) && note.includes(bad.says)) &&
            shown.line.includes('im920305'),
            `file=${bad.file} is said in the status line, and the sample runs`,
            JSON.stringify({said, shown}));
    });
  }
  await row('a missing picture', async () => {
    await page.navigate(fileUrl('/answers/missing.act'));
    await page.waitForState('ended');
    const ended = await statusOf(page);
    check(ended.failed && ended.line.includes('answered 404'),
          'a missing picture ends the run with the server\'s answer in the status line',
          JSON.stringify(ended));
    await sampleRuns(page, 'after a missing picture');
  });
}

// What Cache Storage holds: every address in it, and the origin's usage.
function stored(page) {
  return page.evaluate(`(async () => {
    const addresses = [];
    for (const name of await caches.keys())
      for (const request of await (await caches.open(name)).keys()) addresses.push(request.url);
    return {addresses, usage: (await navigator.storage.estimate()).usage};
  })()`);
}

// After all of it the store holds the site's files, once each, and
// nothing of the answers; one stored by an earlier version goes when the
// worker starts.
async function storeBounded(page) {
  await row('Cache Storage', async () => {
    const after = await stored(page);
    const answered = after.addresses.filter((address) => address.includes('/answers/'));
    const queried = after.addresses.filter((address) => address.includes('?'));
    check(answered.length === 0 && queried.length === 0 && after.usage < 16 * MB,
          `Cache Storage keeps no file= answer and the site once (${after.addresses.length} ` +
          `files, ${(after.usage / MB).toFixed(1)} MB)`,
          JSON.stringify({answered, queried, usage: after.usage}));
  });
  await row('a picture stored by an earlier version', async () => {
    await page.evaluate(`caches.open('ccdpic-site').then((store) =>
        store.put('answers/left.act', new Response(new Uint8Array(1000))))
      .then(() => navigator.serviceWorker.getRegistration())
      .then((registration) => registration.unregister())`);
    await page.navigate(`${origin}/index.html`);
    await page.waitForState('waiting');
    await workerInCharge(page);
    const left = (await stored(page)).addresses.filter((a) => a.includes('/answers/'));
    check(left.length === 0, 'a new worker lets go of a picture an earlier one stored',
          JSON.stringify(left));
  });
}

const browser = await Browser.launch();
const dir = mkdtempSync(join(tmpdir(), 'ccd-fetch-'));
try {
  const page = await browser.newPage({fresh: true});
  await page.watchWasmMemory();
  await page.navigate(`${origin}/index.html`);
  await page.waitForState('waiting');
  await workerInCharge(page);
  await longAnswers(page, dir);
  await noStore(page);
  await trickle(page);
  await badAddresses(page);
  await storeBounded(page);
  check(page.errors.length === 0, 'no script error on the page', page.errors.join('\n'));
} catch (error) {
  check(false, 'the fetch tests ran to their end', error.stack);
} finally {
  await browser.close();
  server.closeAllConnections();
  server.close();
  rmSync(dir, {recursive: true, force: true});
}
const failures = failureCount();
console.log(failures ? `${failures} failed` : 'all passed');
process.exit(failures ? 1 : 0);
