// ccdpic's contact sheet in headless Chromium: made from pictures named
// out of time order, the page needs no script, every thumbnail is loaded
// at its size, the pictures stand in the order of their exposure times
// (those without a plausible one last, by name), and each links to its
// PNG and FITS exports.
//
// Usage: node tests/web/sheet_test.mjs NATIVE_BUILD_DIR
import {execFileSync} from 'node:child_process';
import {existsSync, mkdtempSync, rmSync} from 'node:fs';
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
];
const EXPECTED = ['im_a', 'im_b', 'late.act', 'im_c', 'im_bad', 'zz_plain'];

const browser = await Browser.launch();
const work = mkdtempSync(join(tmpdir(), 'ccd-sheet-'));
try {
  for (const [name, kind, time] of PICTURES) {
    const args = [`--kind=${kind}`, '--length=351937', '-o', join(work, name)];
    if (time !== null) args.push(`--time=${time}`);
    execFileSync(join(build, 'make_sample'), args);
  }
  const sheet = join(work, 'sheet');
  execFileSync(join(build, 'ccdpic'),
               ['sheet', `--to=${sheet}`, ...PICTURES.map(([n]) => n)],
               {cwd: work});
  const page = await browser.newPage();
  await page.navigate(pathToFileURL(join(sheet, 'index.html')).href);
  const seen = await page.evaluate(`(async () => {
    await Promise.all([...document.images].map((img) => img.decode()));
    return {
      scripts: document.scripts.length,
      names: [...document.querySelectorAll('figure .name')].map((n) => n.textContent),
      images: [...document.images].map((img) => [img.naturalWidth, img.naturalHeight,
                                                 img.getBoundingClientRect().width]),
      times: [...document.querySelectorAll('figure time')].map(
          (t) => t.getAttribute('datetime')),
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
  const dated = seen.times.filter((t) => t !== null);
  check(dated.length === 4 && dated.every((t, i) => i === 0 || dated[i - 1] < t),
        `times ${seen.times}`);
  for (const link of seen.links)
    check(existsSync(join(sheet, link)), `link to a missing ${link}`);
  check(seen.links.length === 2 * EXPECTED.length, `links ${seen.links}`);
  check(page.errors.length === 0, `page errors: ${page.errors}`);
} finally {
  await browser.close();
  rmSync(work, {recursive: true, force: true});
}
for (const failure of failures) console.log(`FAIL: ${failure}`);
if (failures.length === 0) console.log('sheet_test: all passed');
process.exit(failures.length ? 1 : 0);
