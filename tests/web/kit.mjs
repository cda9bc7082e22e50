// What the page tests share: the check that counts failures, the page's
// address for a run, the comparison of the canvas with a native snapshot,
// the status of a page, and files given to the page as a user gives them.
let failures = 0;
export function failureCount() {
  return failures;
}

export function check(ok, what, detail = '') {
  console.log(`${ok ? 'ok' : 'FAILED'} - ${what}${ok || !detail ? '' : `: ${detail}`}`);
  if (!ok) failures++;
}

export function pageUrl(origin, run, bare) {
  const params = new URLSearchParams({program: run.program});
  if (run.sample) params.set('sample', run.sample);
  if (run.words.length) params.set('words', run.words.join(','));
  if (run.keys) params.set('keys', run.keys);
  if (bare) params.set('bare', '1');
  return `${origin}/index.html?${params}`;
}

// The first difference between the canvas and a native snapshot, or ''.
export function frameDifference(canvas, native) {
  if (!native) return 'the native run has no snapshot';
  if (canvas.width !== native.width || canvas.height !== native.height)
    return `canvas ${canvas.width}x${canvas.height}, native ${native.width}x${native.height}`;
  let differing = 0, first = -1;
  for (let i = 0; i < native.width * native.height; i++) {
    const same = canvas.rgba[i * 4] === native.rgb[i * 3] &&
                 canvas.rgba[i * 4 + 1] === native.rgb[i * 3 + 1] &&
                 canvas.rgba[i * 4 + 2] === native.rgb[i * 3 + 2] &&
                 canvas.rgba[i * 4 + 3] === 255;
    if (!same && differing++ === 0) first = i;
  }
  if (!differing) return '';
  return `${differing} pixels differ, the first at (${first % native.width}, ` +
         `${Math.floor(first / native.width)})`;
}

export async function statusOf(page) {
  return page.evaluate(`({state: document.body.dataset.state,
    status: document.body.dataset.status,
    line: document.getElementById('status').textContent,
    failed: document.getElementById('status').classList.contains('failed'),
    screen: document.getElementById('console').textContent})`);
}

// The notes in the status line, the page's and the run's.
export async function statusNotes(page) {
  return page.evaluate(`[...document.querySelectorAll('#status-line li')]
      .map((li) => li.textContent)`);
}

// Waits until the page's service worker answers its requests.
export async function workerInCharge(page) {
  await page.evaluate(`navigator.serviceWorker.ready.then(() => new Promise((resolve) =>
      navigator.serviceWorker.controller ? resolve() :
      navigator.serviceWorker.addEventListener('controllerchange', resolve, {once: true})))`);
}

export function plainLines(text) {
  return text.split('\n').map((line) => line.trimEnd()).join('\n').trimEnd();
}

export async function giveFiles(page, paths) {
  const {root} = await page.send('DOM.getDocument');
  const {nodeId} = await page.send('DOM.querySelector', {nodeId: root.nodeId, selector: '#file'});
  await page.send('DOM.setFileInputFiles', {nodeId, files: paths});
}

export async function dropFile(page, path) {
  const data = {items: [], files: [path], dragOperationsMask: 1};
  for (const type of ['dragEnter', 'dragOver', 'drop'])
    await page.send('Input.dispatchDragEvent', {type, x: 100, y: 100, data});
}
