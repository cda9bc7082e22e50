// The page around the two programs: it puts the picture and the
// configuration files into the module's file store, runs the chosen
// program, draws its text screen and its graphics screen, and hands it the
// keys typed or tapped. The key names, their browser names and the key
// buttons come from the module's one key table.
import {moduleMemory, OutOfMemory} from './module_memory.js';
import {loadModule} from './module_load.js';
import {PictureError, fetchBytes, filePicture, samplePicture, urlPicture} from './pictures.js';
import {fitInDevicePixels, showScaled} from './screen_fit.js';

const SAMPLES = ['im920305', 'ccd92.act', 'ccd99'];
const WORDS = ['800', 'nomean', 'view', 'nomsg'];
const PARAMETERS = ['program', 'sample', 'file', 'words', 'keys', 'bare'];
// special.cfg for the 800 x 600 layout; the bundled one is for 640 x 480.
const CONFIG_800 = 'SVGA800x600 5c\n';
const CONFIG_NAME = 'special.cfg';
const DRIVER_NAME = 'SVGA256.BGI';
// The verdict of a file of a known good length.
const GOOD_VERDICT = 'no Data Corruption';
// Keys typed ahead of the program, as many as the PC's keyboard buffer.
const TYPE_AHEAD = 15;
const END_RUN = -1;
// The status of a run the host refused to start (an unknown key name);
// the programs themselves end with 0 or 1.
const HOST_REFUSED = 2;

const $ = (id) => document.getElementById(id);
const body = document.body;
const form = $('run-form');
const canvas = $('screen');
const context = canvas.getContext('2d');
const consoleView = $('console');
const statusLine = $('status');
const notesList = $('notes');
const sampleList = $('sample');
const ownFileOption = $('own-file');
const wideLayout = matchMedia('(min-width: 900px)');

const params = new URLSearchParams(location.search);
const bare = params.get('bare') === '1';
if (bare) body.classList.add('bare');

let module = null;
let memory = null;        // moduleMemory(module)
let files = 0;            // the module's file store
let bytesKept = 0;        // how much of a file the programs can read
let siteConfig = null;    // the bundled special.cfg
let siteDriver = null;    // the bundled SVGA256.BGI
let userConfig = null;    // files of the user's that replace them
let userDriver = null;
// The picture: {name, read(limit) -> {bytes, length}, link}, where link
// is the URL parameter that brings it back, or null for a file of the
// user's.
let picture = null;
let pictureChosen = false;  // the user chose one: no sample replaces it
let scriptedKeys = params.get('keys') || '';
const browserKeys = new Map();  // KeyboardEvent.key -> key name
const keyCodes = new Map();     // key name -> packed PC key

// The run in progress and the keys for it.
let running = false;
let nextRun = null;       // a run asked for while one was still going
let endAsked = false;
let fetching = null;      // ends the fetch of the run's picture
let typedAhead = [];
let waiter = null;        // resolves the program's key wait
let frameShown = false;
let lastConsoleText = '';
let lastAttributes = null;
let runNotes = [];        // the run's notes: the host's, and the picture fetch's
let pageNotes = [];       // the page's own, such as a mistyped parameter
let runKeys = [];         // key names handed to the run so far
let current = null;       // the run's program, picture and words
let runCount = 0;         // shown as data-run, so scripts tell runs apart
let textColours = [];

// ---- the calls of the web host -------------------------------------

function showFrame(pointer, width, height) {
  if (!frameShown) {
    frameShown = true;
    body.classList.add('has-frame', 'graphics');
    keepReport();
  }
  if (canvas.width !== width || canvas.height !== height) {
    canvas.width = width;
    canvas.height = height;
    fitCanvas();
  }
  const rgba = new Uint8ClampedArray(module.HEAPU8.buffer, pointer,
                                     width * height * 4);
  context.putImageData(new ImageData(rgba, width, height), 0, 0);
  if (!performance.getEntriesByName('ccd-first-frame').length)
    performance.mark('ccd-first-frame');
  if (performance.getEntriesByName('ccd-key').length) {
    performance.measure('ccd-key-to-frame', 'ccd-key');
    performance.clearMarks('ccd-key');
  }
}

function setTextColours(pointer) {
  const rgb = module.HEAPU8.subarray(pointer, pointer + 48);
  textColours = [];
  for (let i = 0; i < 16; i++)
    textColours.push(`rgb(${rgb[i * 3]},${rgb[i * 3 + 1]},${rgb[i * 3 + 2]})`);
}

// Each line becomes runs of cells of one attribute.
function showConsole(text, pointer) {
  const attributes = module.HEAPU8.slice(pointer, pointer + 80 * 25);
  // The screen is handed over at every key; most keys leave it as it was.
  if (text === lastConsoleText && sameBytes(attributes, lastAttributes)) return;
  lastAttributes = attributes;
  const lines = text.split('\n');
  const screen = document.createDocumentFragment();
  for (let line = 0; line < 25; line++) {
    const glyphs = Array.from(lines[line] || '');
    let start = 0;
    while (start < glyphs.length) {
      const attribute = attributes[line * 80 + start];
      let end = start + 1;
      while (end < glyphs.length && attributes[line * 80 + end] === attribute)
        end++;
      const span = document.createElement('span');
      span.textContent = glyphs.slice(start, end).join('');
      span.style.color = textColours[attribute & 15];
      span.style.background = textColours[attribute >> 4];
      screen.append(span);
      start = end;
    }
    screen.append('\n');
  }
  consoleView.replaceChildren(screen);
  lastConsoleText = text;
  // A cleared screen (ccdpic5's end) is no box of black.
  consoleView.classList.toggle('blank', text.trim() === '');
}

// The words on the graphics screen (title, status panel), for a screen
// reader: the status line reads them out after each key.
function showScreenText(lines) {
  $('screen-words').textContent = lines.trim().split('\n').join(' ');
}

function sameBytes(a, b) {
  return b !== null && a.length === b.length && a.every((byte, i) => byte === b[i]);
}

function hostNote(text) {
  runNotes.push(text);
  showNotes();
}

function waitKey() {
  if (endAsked) return Promise.resolve(END_RUN);
  if (typedAhead.length) return Promise.resolve(typedAhead.shift());
  setState('waiting');
  return new Promise((resolve) => { waiter = resolve; });
}

// Ends the program's key wait with a key code or END_RUN.
function answerWait(code) {
  const resolve = waiter;
  waiter = null;
  resolve(code);
}

// ---- the status line and the report ----------------------------------

function showNotes() {
  notesList.replaceChildren(...[...pageNotes, ...runNotes].map((text) => {
    const item = document.createElement('li');
    item.textContent = text;
    return item;
  }));
}

function pageNote(text) {
  pageNotes.push(text);
  showNotes();
}

function say(text, failed = false) {
  statusLine.textContent = text;
  statusLine.classList.toggle('failed', failed);
}

// The text screen as the run left the text phase: the program's report
// on the file (verdict, time stamp, rows), open at once when the verdict
// is not the good one.
function keepReport() {
  const report = $('report');
  $('report-text').replaceChildren(...[...consoleView.childNodes].map(
      (node) => node.cloneNode(true)));
  report.hidden = false;
  report.open = !lastConsoleText.includes(GOOD_VERDICT);
  current.exposure = /This equates to (.*? UTC)/.exec(lastConsoleText)?.[1] || '';
}

// What is on screen, in words, for the status line (and so for a screen
// reader): program, file, exposure time.
function describeRun() {
  const exposure = current.exposure ? `, exposed ${current.exposure}` : '';
  return `${current.program} showing ${current.picture.name}${exposure}`;
}

// ---- keys ------------------------------------------------------------

function codeOf(name) {
  if (!keyCodes.has(name))
    keyCodes.set(name, memory.withString(name, (text) => module._ccd_web_key_code(text)));
  return keyCodes.get(name);
}

// The key table of the module: the browser's names of the keys, and a
// button for each key the programs take as a command.
function readKeyTable() {
  const table = JSON.parse(module.UTF8ToString(module._ccd_web_key_table()));
  const buttons = [];
  for (const key of table) {
    keyCodes.set(key.name, key.code);
    if (key.browserKey) browserKeys.set(key.browserKey, key.name);
    if (!key.button) continue;
    const button = document.createElement('button');
    button.type = 'button';
    button.dataset.key = key.name;
    button.title = key.help;
    button.textContent = key.button;
    buttons.push(button);
  }
  $('keypad').replaceChildren(...buttons);
}

function handKey(name, time) {
  if (!running || endAsked) return;
  const code = codeOf(name);
  if (code < 0) return;
  if (waiter) {
    runKeys.push(name);
    setState('running');
    performance.mark('ccd-key', {startTime: time});
    answerWait(code);
  } else if (typedAhead.length < TYPE_AHEAD) {
    runKeys.push(name);
    typedAhead.push(code);
  }
}

function nameOfEvent(event) {
  if (event.ctrlKey || event.metaKey) return null;
  if (event.altKey) return event.code === 'KeyX' ? 'AltX' : null;
  if (browserKeys.has(event.key)) return browserKeys.get(event.key);
  return event.key.length === 1 ? event.key : null;
}

// Space and Enter on a button, a link or the report's summary are the
// browser's: they press it, even while the program waits for a key.
function pressesControl(event) {
  return (event.key === ' ' || event.key === 'Enter') &&
         event.target.closest('button, a, summary');
}

function onKeyDown(event) {
  const target = event.target;
  if (target instanceof HTMLInputElement || target instanceof HTMLSelectElement)
    return;
  if (!module || !running || pressesControl(event)) return;
  const name = nameOfEvent(event);
  if (name === null || codeOf(name) < 0) return;
  // The program's keys, F5 and the arrows included, are not the
  // browser's while the page has them.
  event.preventDefault();
  handKey(name, event.timeStamp);
}

function onKeypad(event) {
  const button = event.target.closest('button[data-key]');
  if (!button || !module) return;
  handKey(button.dataset.key, event.timeStamp);
}

// ---- runs --------------------------------------------------------------

function setState(state) {
  body.dataset.state = state;
  if (!current) return;
  if (state === 'running') say(`${describeRun()}: working`);
  if (state === 'waiting') say(`${describeRun()}: waiting for a key`);
}

function chosenProgram() {
  return form.querySelector('input[name=program]:checked').value;
}

function chosenWords() {
  return Array.from(form.querySelectorAll('input[name=word]:checked'),
                    (box) => box.value);
}

// Starts a run with the form's choices, or keeps it for when the module
// and the picture are there; a run still going is ended first, as if its
// window were closed.
function requestRun() {
  followSettings();
  if (!module || !picture) return;
  nextRun = {program: chosenProgram(), words: chosenWords(), picture,
             keys: scriptedKeys};
  scriptedKeys = '';
  if (running) {
    endAsked = true;
    if (waiter) answerWait(END_RUN);
    fetching.abort();
    return;
  }
  startRun();
}

async function putRunFiles(run, signal) {
  const config = userConfig ||
      (run.words.includes('800') ? new TextEncoder().encode(CONFIG_800)
                                 : siteConfig);
  const driver = userDriver || siteDriver;
  const {bytes, length, note} = await run.picture.read(bytesKept, signal);
  if (note) hostNote(note);
  // The earlier picture goes before the new one comes in.
  module._ccd_web_files_clear(files);
  memory.putFile(files, CONFIG_NAME, config.subarray(0, bytesKept));
  memory.putFile(files, DRIVER_NAME, driver.subarray(0, bytesKept));
  memory.putFile(files, run.picture.name, bytes, length);
}

function resetForRun(run) {
  running = true;
  body.dataset.run = String(++runCount);
  endAsked = false;
  typedAhead = [];
  frameShown = false;
  runNotes = [];
  runKeys = run.keys ? run.keys.split(',') : [];
  current = {program: run.program, picture: run.picture, words: run.words,
             exposure: ''};
  body.classList.remove('has-frame', 'graphics');
  body.removeAttribute('data-status');
  $('report').hidden = true;
  $('screen-words').textContent = '';
  consoleView.replaceChildren();
  lastConsoleText = '';
  lastAttributes = null;
  showNotes();
}

async function startRun() {
  const run = nextRun;
  nextRun = null;
  resetForRun(run);
  setState('running');
  canvas.focus({preventScroll: true});
  fetching = new AbortController();
  let status;
  try {
    await putRunFiles(run, fetching.signal);
    status = await memory.withWords([run.picture.name, ...run.words], (words) =>
      module.ccall('ccd_web_run', 'number',
                   ['number', 'string', 'number', 'number', 'string'],
                   [files, run.program, words, run.words.length + 1, run.keys],
                   {async: true}));
  } catch (error) {
    running = false;
    waiter = null;
    if (nextRun) startRun();
    else showBroken(run, error);
    return;
  }
  running = false;
  waiter = null;
  if (nextRun) {
    startRun();
    return;
  }
  showEnd(run, status);
}

function showBroken(run, error) {
  body.dataset.status = '-1';
  if (error instanceof PictureError)
    say(error.message, true);
  else if (error instanceof OutOfMemory)
    say(`Out of memory: the page could not hold ${run.picture.name} for ` +
        `${run.program}. Close other tabs, or reload the page, and try again.`, true);
  else
    say(`The run of ${run.program} stopped with an error of the page: ${error}`, true);
  setState('ended');
}

function showEnd(run, status) {
  body.classList.remove('graphics');
  body.dataset.status = String(status);
  if (frameShown) {
    say(`${run.program} has ended.`);
  } else if (status === HOST_REFUSED) {
    say(`${run.program} did not start: ${runNotes.at(-1) || ''}`, true);
  } else {
    say(`${run.program} stopped before its graphics screen opened; its ` +
        'message is on the text screen.', true);
  }
  setState('ended');
  if (!bare) $('run-again').focus({preventScroll: true});
}

// ---- files -----------------------------------------------------------

function sameName(a, b) {
  return a.toLowerCase() === b.toLowerCase();
}

async function smallFile(file) {
  return new Uint8Array(await file.slice(0, bytesKept || 1 << 20).arrayBuffer());
}

// The user's files: special.cfg and SVGA256.BGI replace the bundled
// ones, any other file is the picture, under its own name (which tells
// its kind). Chosen while the module loads, they wait for it.
async function useFiles(fileList) {
  let newPicture = null;
  for (const file of fileList) {
    if (sameName(file.name, CONFIG_NAME)) userConfig = await smallFile(file);
    else if (sameName(file.name, DRIVER_NAME)) userDriver = await smallFile(file);
    else newPicture = file;
  }
  if (newPicture) showPicture(filePicture(newPicture));
  $('bundled').hidden = !(userConfig || userDriver);
  requestRun();
}

// The form names the picture shown: a sample, or the user's file.
function showPicture(chosen) {
  picture = chosen;
  pictureChosen = true;
  const sample = chosen.link && chosen.link[0] === 'sample';
  ownFileOption.hidden = sample;
  if (sample) {
    sampleList.value = chosen.name;
  } else {
    ownFileOption.textContent = `${chosen.name} (your file)`;
    sampleList.value = '';
  }
  if (chosen.link) $('file').value = '';
}

// ---- the address -------------------------------------------------------

// The address of what is on screen: program, words, picture and keys.
function linkFor(keys) {
  const link = new URLSearchParams();
  link.set('program', chosenProgram());
  const words = chosenWords();
  if (words.length) link.set('words', words.join(','));
  if (picture && picture.link) link.set(...picture.link);
  if (keys.length) link.set('keys', keys.join(','));
  if (bare) link.set('bare', '1');
  return `${location.pathname}?${link}`;
}

// The address follows the settings as they change; the keys of the
// address stay in it until the run they are typed in has started.
function followSettings() {
  history.replaceState(null, '', linkFor(scriptedKeys ? scriptedKeys.split(',') : []));
}

async function copyLink() {
  history.replaceState(null, '', linkFor(runKeys));
  const field = $('link');
  field.value = location.href;
  field.hidden = false;
  field.select();
  let copied = false;
  try {
    await navigator.clipboard.writeText(location.href);
    copied = true;
  } catch {
    // no clipboard (permission, or no secure context): the field stays
  }
  const own = picture && !picture.link
      ? ' A file from your computer cannot be named in a link; it opens the sample.' : '';
  say(`${copied ? 'The link is copied' : 'The link is in the field'}: it shows this ` +
      `screen with the keys typed so far.${own}`);
}

// ---- the screen's size ---------------------------------------------------

// The space the page gives the screen, in CSS pixels: in full screen the
// screen box as laid out, else the box's width and the window's height
// below the status line.
function screenSpace() {
  const box = $('screen-box');
  if (document.fullscreenElement) return {width: box.clientWidth, height: box.clientHeight};
  const above = $('status-line').offsetHeight + 2 * parseFloat(getComputedStyle(body).paddingTop);
  return {width: box.clientWidth, height: Math.max(window.innerHeight - above, 1)};
}

// The key buttons stand in the column of the controls on a wide window,
// under the screen on a narrow one, and with the screen in full screen.
function placeKeypad() {
  const keypad = $('keypad');
  const home = document.fullscreenElement || !wideLayout.matches
      ? $('stage') : $('keys-home');
  if (keypad.parentElement !== home) home.append(keypad);
}

function fitCanvas() {
  placeKeypad();
  if (!module || !frameShown) return;
  canvas.style.width = `${canvas.width}px`;
  canvas.style.height = `${canvas.height}px`;
  if (bare) return;
  const ratio = window.devicePixelRatio || 1;
  const space = screenSpace();
  const shown = fitInDevicePixels(module._ccd_web_whole_factor, canvas.width,
                                  canvas.height, space, ratio);
  const box = $('screen-box');
  box.classList.toggle('pans', shown.pans);
  box.style.maxHeight = shown.pans ? `${space.height}px` : '';
  // Upright, the screen pans; on its side it would fit one to one.
  $('turn-hint').hidden = !(shown.pans && innerHeight > innerWidth &&
                            canvas.width <= Math.floor(innerHeight * ratio));
  showScaled($('screen-frame'), canvas, shown, ratio,
             document.fullscreenElement ? space : null);
}

function screenshot() {
  const name = picture ? picture.name.replace(/[^\w.-]/g, '_') : 'screen';
  canvas.toBlob((blob) => {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = `${chosenProgram()}-${name}.png`;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  }, 'image/png');
}

// ---- start -------------------------------------------------------------

// The URL parameters; what the page does not know is said, not passed
// over.
function applyParams() {
  for (const name of params.keys()) {
    if (!PARAMETERS.includes(name))
      pageNote(`The page takes no parameter "${name}" (it takes ${PARAMETERS.join(', ')}).`);
  }
  const program = params.get('program');
  if (program) {
    const radio = [...form.querySelectorAll('input[name=program]')]
        .find((r) => sameName(r.value, program));
    if (radio) radio.checked = true;
    else pageNote(`There is no program named "${program}": ccdpic5 or ccdpic4.`);
  }
  const words = (params.get('words') || '').split(',').filter(Boolean);
  for (const word of words) {
    const known = WORDS.find((w) => sameName(w, word));
    if (known) form.querySelector(`input[name=word][value="${known}"]`).checked = true;
    else pageNote(`The option word "${word}" is not one of ${WORDS.join(', ')}.`);
  }
  const bareValue = params.get('bare');
  if (bareValue !== null && bareValue !== '1' && bareValue !== '0')
    pageNote(`bare takes 1 or 0, not "${bareValue}".`);
  const sample = params.get('sample');
  const file = params.get('file');
  const fromServer = file && pictureAt(file);
  if (fromServer) {
    showPicture(fromServer);
  } else if (sample && !SAMPLES.includes(sample)) {
    pageNote(`There is no sample named "${sample}" (${SAMPLES.join(', ')}).`);
  } else if (sample) {
    sampleList.value = sample;
  }
}

// The picture at a file= address, or null when the address cannot be
// fetched: the status line says why, and the sample is shown instead.
function pictureAt(address) {
  try {
    return urlPicture(address);
  } catch (error) {
    if (!(error instanceof PictureError)) throw error;
    pageNote(`${error.message} The sample is shown instead.`);
    return null;
  }
}

function wireDrops() {
  let depth = 0;
  const dragging = (on) => body.classList.toggle('dragging', on);
  document.addEventListener('dragenter', (event) => {
    event.preventDefault();
    depth++;
    dragging(true);
  });
  document.addEventListener('dragleave', () => {
    depth = Math.max(0, depth - 1);
    if (!depth) dragging(false);
  });
  document.addEventListener('dragover', (event) => event.preventDefault());
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    depth = 0;
    dragging(false);
    if (event.dataTransfer.files.length) useFiles(event.dataTransfer.files);
  });
}

function wire() {
  form.addEventListener('submit', (event) => {
    event.preventDefault();
    requestRun();
  });
  form.addEventListener('change', (event) => {
    if (event.target.id === 'file' || event.target.id === 'link') return;
    if (event.target.id === 'sample') {
      if (!sampleList.value) return;  // the user's file, as it was
      showPicture(samplePicture(sampleList.value));
    }
    requestRun();
  });
  $('file').addEventListener('change', (event) => useFiles(event.target.files));
  $('bundled').addEventListener('click', () => {
    userConfig = userDriver = null;
    $('bundled').hidden = true;
    requestRun();
  });
  $('run-again').addEventListener('click', requestRun);
  $('open-another').addEventListener('click', () => $('file').click());
  $('copy-link').addEventListener('click', copyLink);
  wireDrops();
  document.addEventListener('keydown', onKeyDown);
  $('keypad').addEventListener('click', onKeypad);
  $('fullscreen').addEventListener('click', () => $('stage').requestFullscreen());
  $('screenshot').addEventListener('click', screenshot);
  window.addEventListener('resize', fitCanvas);
  wideLayout.addEventListener('change', fitCanvas);
  document.addEventListener('fullscreenchange', fitCanvas);
}

function showProgress(received, total) {
  const percent = total ? Math.min(99, Math.floor(received * 100 / total)) : 0;
  $('progress').value = percent;
  $('progress-text').textContent =
      `Loading the programs: ${Math.round(received / 1024)} KB` +
      (total ? ` of ${Math.round(total / 1024)} KB` : '');
}

function offerOffline() {
  if ('serviceWorker' in navigator && location.protocol !== 'file:')
    navigator.serviceWorker.register('sw.js').catch(() => {});
}

async function start() {
  try {
    applyParams();
  } catch (error) {
    pageNote(`The page could not take its URL parameters: ${error}`);
  }
  wire();
  placeKeypad();
  followSettings();
  say('Loading the programs');
  const sample = pictureChosen ? null : samplePicture(sampleList.value);
  try {
    const [loaded, config, driver] = await Promise.all([
      loadModule({
        ccdShowFrame: showFrame,
        ccdShowConsole: showConsole,
        ccdSetTextColours: setTextColours,
        ccdShowScreenText: showScreenText,
        ccdNotice: hostNote,
        ccdWaitKey: waitKey,
      }, showProgress),
      fetchBytes(CONFIG_NAME), fetchBytes(DRIVER_NAME),
      sample && sample.read(),
    ]);
    module = loaded;
    memory = moduleMemory(module);
    siteConfig = config;
    siteDriver = driver;
    files = module._ccd_web_files_new();
    bytesKept = module._ccd_web_bytes_kept();
    readKeyTable();
  } catch (error) {
    setState('failed');
    say(`The page could not load: ${error}.`, true);
    return;
  }
  // A file chosen while the module loaded is the one that runs.
  if (!pictureChosen) showPicture(sample);
  offerOffline();
  requestRun();
}

start();
