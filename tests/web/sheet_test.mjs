// ccdpic's contact sheet in headless Chromium: made from pictures named
// out of time order, the page needs no script, every thumbnail is loaded
// at its size, the pictures stand in the order of their exposure times
// (those without a plausible one last, by name), and each links to its
// PNG and FITS exports. On a phone's screen (390 x 844) the page does not
// scroll sideways and its captions are at least 12 px; pictures of another
// length or without a plausible time carry a badge in words; a name with
// quotes, '<' and '&' reads as it is and links to its own files; every
// montage page is linked. Names with control bytes or bytes that are not
// UTF-8 read as the messages show them, on a page that decodes as UTF-8,
// and their thumbnails still load.
//
// Usage: node tests/web/sheet_test.mjs NATIVE_BUILD_DIR
import {execFileSync} from 'node:child_process';
import {existsSync, mkdtempSync, readFileSync, renameSync, rmSync, writeFileSync}
  from 'node:fs';
import {tmpdir} from 'node:os';
import {join, resolve} from 'node:path';
import {pathToFileURL} from 'node:url';

import {Browser} from './browser.mjs';

const build = resolve(process.argv[2]);
const failures = [];
const check = (ok, what) => {
  if (!ok) failures.push(what);
};

// name, kind, time stamp: the expected order is by time, then by name.
const PICTURES = [
  ['im_c', 'im', 915148799],     // 31 Dec 1998 23:59:59
  ['zz_plain', 'plain', null],   // no time stamp
  ['im_a', 'im', 662688000],     // 1 Jan 1991
  ['late.act', 'act', 830736000],  // 29 Apr 1996
  ['im_bad', 'im', 0],           // implausible
  ['im_b', 'im', 699800865],     // 5 Mar 1992
  [`im "q" <b> & it's`, 'im', 699800866],
  ['im_' + 'long'.repeat(16), 'im', 700000000],  // no room to break
];
const EXPECTED = ['im_a', 'im_b', `im "q" <b> & it's`, 'im_' + 'long'.repeat(16),
                  'late.act', 'im_c', 'im_bad', 'zz_plain'];
// Those carrying a badge, and its words: zz_plain is of another length.
const BADGES = {
  'im_bad': ['implausible time stamp'],
  'zz_plain': ['length: may be corrupted', 'no time stamp'],
};

const browser = await Browser.launch();
const work = mkdtempSync(join(tmpdir(), 'ccd-sheet-'));
try {
  for (const [name, kind, time] of PICTURES) {
    const length = name === 'zz_plain' ? '1000' : '351937';
    const args = [`--kind=${kind}`, `--length=${length}`, '-o', join(work, name)];
    if (time !== null) args.push(`--time=${time}`);
    execFileSync(join(build, 'make_sample'), args);
  }
  const sheet = join(work, 'sheet');
  execFileSync(join(build, 'ccdpic'),
               ['sheet', `--to=${sheet}`, ...PICTURES.map(([n]) => n)],
               {cwd: work});
  const page = await browser.newPage();
  await page.send('Emulation.setDeviceMetricsOverride',
                  {width: 390, height: 844, deviceScaleFactor: 3, mobile: true});
  await page.navigate(pathToFileURL(join(sheet, 'index.html')).href);
  const seen = await page.evaluate(`(async () => {
    await Promise.all([...document.images].map((img) => img.decode()));
    return {
      scripts: document.scripts.length,
      names: [...document.querySelectorAll('figure .name')].map((n) => n.textContent),
      images: [...document.images].map((img) => [img.naturalWidth, img.naturalHeight,
                                                 img.getBoundingClientRect().width]),
      sources: [...document.images].map((img) => decodeURIComponent(img.getAttribute('src'))),
      alts: [...document.images].map((img) => img.alt),
      wide: [document.documentElement.scrollWidth, document.documentElement.clientWidth],
      fonts: [...document.querySelectorAll('figcaption')].map(
          (c) => parseFloat(getComputedStyle(c).fontSize)),
      viewport: document.querySelector('meta[name=viewport]')?.content,
      badges: Object.fromEntries([...document.querySelectorAll('figure')].map((f) => [
          f.querySelector('.name').textContent,
          [...f.querySelectorAll('.badge')].map((b) => b.textContent)])),
      montage: [...document.querySelectorAll('nav a')].map(
          (a) => decodeURIComponent(a.getAttribute('href'))),
      times: [...document.querySelectorAll('figure time')].map(
          (t) => t.getAttribute('datetime')),
      timeTexts: [...document.querySelectorAll('figure time')].map((t) => t.textContent),
      links: [...document.querySelectorAll('figure figcaption a')].map(
          (a) => decodeURIComponent(a.getAttribute('href'))),
    };
  })()`);
  check(seen.scripts === 0, `the page has ${seen.scripts} scripts`);
  check(JSON.stringify(seen.names) === JSON.stringify(EXPECTED),
        `order ${seen.names} is not ${EXPECTED}`);
  check(seen.images.length === EXPECTED.length &&
            seen.images.every(([w, h, shown]) => w === 152 && h === 144 && shown === 152),
        `thumbnails ${JSON.stringify(seen.images)}`);
  check(JSON.stringify(seen.sources) ===
            JSON.stringify(EXPECTED.map((n) => `thumbs/${n}.png`)) &&
            JSON.stringify(seen.alts) === JSON.stringify(EXPECTED),
        `thumbnail sources ${seen.sources}, texts ${seen.alts}`);
  check(seen.viewport === 'width=device-width, initial-scale=1',
        `viewport ${seen.viewport}`);
  check(seen.wide[0] <= seen.wide[1],
        `the page scrolls sideways on a phone: ${seen.wide}`);
  check(seen.fonts.length === EXPECTED.length && seen.fonts.every((px) => px >= 12),
        `caption font sizes ${seen.fonts}`);
  for (const name of EXPECTED)
    check(JSON.stringify(seen.badges[name]) === JSON.stringify(BADGES[name] || []),
          `badges of ${name}: ${seen.badges[name]}`);
  check(JSON.stringify(seen.montage) === '["montage-001.png"]' &&
            existsSync(join(sheet, 'montage-001.png')),
        `montage links ${seen.montage}`);
  const dated = seen.times.filter((t) => t !== null);
  check(dated.length === 6 && dated.every((t, i) => i === 0 || dated[i - 1] < t),
        `times ${seen.times}`);
  // An implausible stamp still says what time it would mean.
  check(seen.timeTexts[EXPECTED.indexOf('im_bad')] === '1970-01-01T00:00:00Z',
        `the time of im_bad: ${seen.timeTexts[EXPECTED.indexOf('im_bad')]}`);
  for (const link of seen.links)
    check(existsSync(join(sheet, link)), `link to a missing ${link}`);
  check(JSON.stringify(seen.links) === JSON.stringify(
            EXPECTED.flatMap((n) => [`${n}.png`, `${n}.fits`])),
        `links ${seen.links}`);
  check(page.errors.length === 0, `page errors: ${page.errors}`);

  // Names given through a list, which holds any bytes: one not UTF-8.
  const odd = join(work, 'odd');
  const ODD = [[Buffer.from('ctl\x01\x1b[31mred'), 'ctl\\x01\\x1B[31mred'],
               [Buffer.from([...Buffer.from('latin'), 0xe9, ...Buffer.from('bad')]),
                'latin\\xE9bad']];
  execFileSync('mkdir', [odd]);
  ODD.forEach(([raw], i) => {
    const made = join(odd, `made${i}`);
    execFileSync(join(build, 'make_sample'),
                 ['--kind=im', '--length=351937', `--time=${699800865 + i}`, '-o', made]);
    renameSync(made, Buffer.concat([Buffer.from(odd + '/'), raw]));
  });
  writeFileSync(join(odd, 'list'), Buffer.concat(ODD.flatMap(([raw]) => [raw, Buffer.from([0])])));
  execFileSync(join(build, 'ccdpic'), ['sheet', '--files-from=list', '--to=sheet'], {cwd: odd});
  const bytes = readFileSync(join(odd, 'sheet', 'index.html'));
  let text = '';
  try {
    text = new TextDecoder('utf-8', {fatal: true}).decode(bytes);
  } catch (error) {
    failures.push(`the page of odd names is not UTF-8: ${error}`);
  }
  check(!/[\x00-\x09\x0b-\x1f\x7f-\x9f]/.test(text),
        'the page of odd names carries control characters');
  await page.navigate(pathToFileURL(join(odd, 'sheet', 'index.html')).href);
  const shown = await page.evaluate(`(async () => {
    await Promise.allSettled([...document.images].map((img) => img.decode()));
    return {
      charset: document.characterSet,
      names: [...document.querySelectorAll('figure .name')].map((n) => n.textContent),
      alts: [...document.images].map((img) => img.alt),
      widths: [...document.images].map((img) => img.naturalWidth),
    };
  })()`);
  const wanted = JSON.stringify(ODD.map(([, seen]) => seen));
  check(shown.charset === 'UTF-8' && JSON.stringify(shown.names) === wanted &&
            JSON.stringify(shown.alts) === wanted,
        `odd names shown as ${JSON.stringify(shown)}`);
  check(JSON.stringify(shown.widths) === '[152,152]',
        `thumbnails of odd names ${shown.widths}`);
} finally {
  await browser.close();
  rmSync(work, {recursive: true, force: true});
}
for (const failure of failures) console.log(`FAIL: ${failure}`);
if (failures.length === 0) console.log('sheet_test: all passed');
process.exit(failures.length ? 1 : 0);
