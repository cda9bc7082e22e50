// Runs of the native programs, headless, for the page's results to be
// compared with: the same picture file name, special.cfg, driver file,
// option words and keys as the page is given.
import {spawnSync} from 'node:child_process';
import {copyFileSync, mkdtempSync, readdirSync, readFileSync, rmSync,
        writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {basename, join} from 'node:path';
import {readPng} from './png.mjs';

export const CONFIG_800 = 'SVGA800x600 5c\n';

// run: {program, picture (a path), name (the file name to give it),
// words, keys, config (special.cfg content, default by the 800 word)}.
// Returns {status, screen (the plain text screen), last (the last
// snapshot as RGB, or null)}.
export function runNative(build, samples, run) {
  const dir = mkdtempSync(join(tmpdir(), 'ccd-native-'));
  try {
    const name = run.name || basename(run.picture);
    copyFileSync(run.picture, join(dir, name));
    copyFileSync(join(samples, 'SVGA256.BGI'), join(dir, 'SVGA256.BGI'));
    const config = run.config ?? (run.words.includes('800')
        ? CONFIG_800 : readFileSync(join(samples, 'special.cfg')));
    writeFileSync(join(dir, 'special.cfg'), config);
    const args = ['--display=headless', '--snapshot=shots'];
    if (run.keys) args.push(`--keys=${run.keys}`);
    args.push('--', name, ...run.words);
    const result = spawnSync(join(build, run.program), args,
                             {cwd: dir, encoding: 'utf8'});
    if (result.error) throw result.error;
    let shots = [];
    try {
      shots = readdirSync(join(dir, 'shots')).filter((f) => f.endsWith('.png')).sort();
    } catch {
      // no snapshot directory: the run never reached the graphics screen
    }
    const last = shots.length ? readPng(join(dir, 'shots', shots.at(-1))) : null;
    return {status: result.status, screen: result.stdout, last};
  } finally {
    rmSync(dir, {recursive: true, force: true});
  }
}
