// The page around the two programs: it puts the picture and the
// configuration files into the module's file store, runs the chosen
// program, draws its text screen and its graphics screen, and hands it the
// keys typed or tapped. The programs themselves map key names to PC keys,
// so the names here are those of their --keys option.
'use strict';

(() => {
  const SAMPLES = ['im920305', 'ccd92.act', 'ccd99'];
  const WORDS = ['800', 'nomean', 'view', 'nomsg'];
  // special.cfg for the 800 x 600 layout; the bundled one is for 640 x 480.
  const CONFIG_800 = 'SVGA800x600 5c\n';
  const CONFIG_NAME = 'special.cfg';
  const DRIVER_NAME = 'SVGA256.BGI';
  // Keys typed ahead of the program, as many as the PC's keyboard buffer.
  const TYPE_AHEAD = 15;
  const END_RUN = -1;
  // The status of a run the host refused to start (an unknown key name);
  // the programs themselves end with 0 or 1.
  const HOST_REFUSED = 2;

  // Browser key names and their --keys names; printable characters stand
  // for themselves.
  const KEY_NAMES = {
    ArrowUp: 'Up', ArrowDown: 'Down', ArrowLeft: 'Left', ArrowRight: 'Right',
    Insert: 'Ins', Delete: 'Del', Home: 'Home', End: 'End',
    PageUp: 'PgUp', PageDown: 'PgDn',
  };
  for (let n = 1; n <= 10; n++) KEY_NAMES['F' + n] = 'F' + n;

  const $ = (id) => document.getElementById(id);
  const body = document.body;
  const form = $('run-form');
  const canvas = $('screen');
  const context = canvas.getContext('2d');
  const consoleView = $('console');
  const statusLine = $('status');
  const noticeLine = $('notice');

  const params = new URLSearchParams(location.search);
  const bare = params.get('bare') === '1';
  if (bare) body.classList.add('bare');

  let module = null;
  let files = 0;            // the module's file store
  let siteConfig = null;    // the bundled special.cfg
  let siteDriver = null;    // the bundled SVGA256.BGI
  let userConfig = null;    // files of the user's that replace them
  let userDriver = null;
  let picture = null;       // {name, bytes}
  let scriptedKeys = params.get('keys') || '';

  // The run in progress and the keys for it.
  let running = false;
  let nextRun = null;       // a run asked for while one was still going
  let endAsked = false;
  let typedAhead = [];
  let waiter = null;        // resolves the program's key wait
  let frameShown = false;
  let runNotice = '';       // the host's last message during the run
  let runLabel = '';        // the command line of the run, for the status
  let runCount = 0;         // shown as data-run, so scripts tell runs apart
  let textColours = [];
  const keyCodes = new Map();

  // ---- the calls of the web host -------------------------------------

  function showFrame(pointer, width, height) {
    if (!frameShown) {
      frameShown = true;
      body.classList.add('has-frame', 'graphics');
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
  }

  function notice(text) {
    noticeLine.textContent = text;
    noticeLine.hidden = false;
    runNotice = text;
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

  // ---- keys ------------------------------------------------------------

  function codeOf(name) {
    if (!keyCodes.has(name))
      keyCodes.set(name, withString(name, (text) => module._ccd_web_key_code(text)));
    return keyCodes.get(name);
  }

  function handKey(code, time) {
    if (!running || endAsked) return;
    if (waiter) {
      setState('running');
      performance.mark('ccd-key', {startTime: time});
      answerWait(code);
    } else if (typedAhead.length < TYPE_AHEAD) {
      typedAhead.push(code);
    }
  }

  function nameOfEvent(event) {
    if (event.ctrlKey || event.metaKey) return null;
    if (event.altKey) return event.code === 'KeyX' ? 'AltX' : null;
    if (KEY_NAMES[event.key]) return KEY_NAMES[event.key];
    return event.key.length === 1 ? event.key : null;
  }

  function onKeyDown(event) {
    const target = event.target;
    if (target instanceof HTMLInputElement || target instanceof HTMLSelectElement)
      return;
    if (!module || !running) return;
    const name = nameOfEvent(event);
    const code = name === null ? -1 : codeOf(name);
    if (code < 0) return;
    // The program's keys, F5 and the arrows included, are not the
    // browser's while the page has them.
    event.preventDefault();
    handKey(code, event.timeStamp);
  }

  function onKeypad(event) {
    const button = event.target.closest('button[data-key]');
    if (!button || !module) return;
    const code = codeOf(button.dataset.key);
    if (code >= 0) handKey(code, event.timeStamp);
    canvas.focus({preventScroll: true});
  }

  // ---- runs --------------------------------------------------------------

  function setState(state) {
    body.dataset.state = state;
    if (state === 'running') statusLine.textContent = runLabel;
    if (state === 'waiting')
      statusLine.textContent = `${runLabel}: waiting for a key`;
  }

  // The module's exports are called directly, not through ccall: ccall
  // takes any call made while a run is suspended for the run's own end.
  function withBytes(bytes, use) {
    const pointer = module._malloc(bytes.length + 1);
    try {
      module.HEAPU8.set(bytes, pointer);
      module.HEAPU8[pointer + bytes.length] = 0;
      return use(pointer);
    } finally {
      module._free(pointer);
    }
  }

  function withString(text, use) {
    return withBytes(new TextEncoder().encode(text), use);
  }

  function putFile(name, bytes) {
    withString(name, (text) => withBytes(bytes, (data) =>
      module._ccd_web_put_file(files, text, data, bytes.length)));
  }

  function chosenProgram() {
    return form.querySelector('input[name=program]:checked').value;
  }

  function chosenWords() {
    return Array.from(form.querySelectorAll('input[name=word]:checked'),
                      (box) => box.value);
  }

  // Starts a run with the form's choices; a run still going is ended
  // first, as if its window were closed.
  function requestRun() {
    if (!module || !picture) return;
    nextRun = {program: chosenProgram(), words: chosenWords(), picture,
               keys: scriptedKeys};
    scriptedKeys = '';
    if (running) {
      endAsked = true;
      if (waiter) answerWait(END_RUN);
      return;
    }
    startRun();
  }

  async function startRun() {
    const run = nextRun;
    nextRun = null;
    const config = userConfig ||
        (run.words.includes('800') ? new TextEncoder().encode(CONFIG_800)
                                   : siteConfig);
    if (config) putFile(CONFIG_NAME, config);
    const driver = userDriver || siteDriver;
    if (driver) putFile(DRIVER_NAME, driver);
    putFile(run.picture.name, run.picture.bytes);

    running = true;
    body.dataset.run = String(++runCount);
    endAsked = false;
    typedAhead = [];
    frameShown = false;
    body.classList.remove('has-frame', 'graphics');
    body.removeAttribute('data-status');
    noticeLine.hidden = true;
    runNotice = '';
    consoleView.replaceChildren();
    statusLine.classList.remove('failed');
    runLabel = [run.program, run.picture.name, ...run.words].join(' ');
    setState('running');
    canvas.focus({preventScroll: true});

    const argv = [run.picture.name, ...run.words].join('\n');
    let status;
    try {
      status = await module.ccall('ccd_web_run', 'number',
                                  ['number', 'string', 'string', 'string'],
                                  [files, run.program, argv, run.keys],
                                  {async: true});
    } catch (error) {
      status = -1;
      notice(`The run stopped with an error of the page: ${error}`);
    }
    running = false;
    waiter = null;
    if (nextRun) {
      startRun();
      return;
    }
    showEnd(run, status);
  }

  function showEnd(run, status) {
    body.classList.remove('graphics');
    body.dataset.status = String(status);
    if (frameShown) {
      statusLine.textContent =
          `${run.program} ended with exit status ${status}.`;
    } else if (status === HOST_REFUSED) {
      statusLine.classList.add('failed');
      statusLine.textContent = `${run.program} did not start (exit status ` +
                               `${status}): ${runNotice}`;
    } else {
      statusLine.classList.add('failed');
      statusLine.textContent =
          `${run.program} stopped before its graphics screen opened, with ` +
          `exit status ${status}; its message is on the text screen.`;
    }
    setState('ended');
  }

  // ---- files -----------------------------------------------------------

  async function fetchBytes(path) {
    const response = await fetch(path);
    if (!response.ok) throw new Error(`${path}: ${response.status}`);
    return new Uint8Array(await response.arrayBuffer());
  }

  async function useSample(name) {
    picture = {name, bytes: await fetchBytes('samples/' + encodeURIComponent(name))};
  }

  function sameName(a, b) {
    return a.toLowerCase() === b.toLowerCase();
  }

  // The user's files: special.cfg and SVGA256.BGI replace the bundled
  // ones, any other file is the picture, under its own name (which tells
  // its kind).
  async function useFiles(fileList) {
    let newPicture = null;
    for (const file of fileList) {
      const bytes = new Uint8Array(await file.arrayBuffer());
      if (sameName(file.name, CONFIG_NAME)) userConfig = bytes;
      else if (sameName(file.name, DRIVER_NAME)) userDriver = bytes;
      else newPicture = {name: file.name, bytes};
    }
    if (newPicture) picture = newPicture;
    $('bundled').hidden = !(userConfig || userDriver);
    requestRun();
  }

  // ---- the screen's size ---------------------------------------------------

  // Whole multiples only, so every emulated pixel stays a crisp square
  // (the factor is the module's, the one the window and the terminal
  // use); a window narrower than the screen (a phone) shows it shrunk to
  // its width rather than cut off at the right. A frame is on the canvas,
  // so the module is there.
  function fitCanvas() {
    if (!canvas.width) return;
    let shownWidth = canvas.width;
    if (!bare) {
      const box = $('screen-box');
      const full = document.fullscreenElement === box;
      const width = full ? window.innerWidth : box.clientWidth;
      const height = full ? window.innerHeight
                          : window.innerHeight - box.getBoundingClientRect().top - 8;
      const scale = Math.max(1, module._ccd_web_whole_factor(
          canvas.width, canvas.height, Math.floor(width), Math.floor(height)));
      shownWidth = Math.min(canvas.width * scale, Math.max(width, 1));
    }
    canvas.style.width = `${shownWidth}px`;
    canvas.style.height = `${Math.round(shownWidth * canvas.height / canvas.width)}px`;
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

  function applyParams() {
    const program = params.get('program');
    if (program) {
      const radio = form.querySelector(`input[name=program][value="${CSS.escape(program)}"]`);
      if (radio) radio.checked = true;
      else notice(`There is no program named ${program}.`);
    }
    const words = (params.get('words') || '').split(',').filter(Boolean);
    for (const word of words) {
      const known = WORDS.find((w) => sameName(w, word));
      if (known) form.querySelector(`input[name=word][value="${known}"]`).checked = true;
      else notice(`The option word ${word} is not one of ${WORDS.join(', ')}.`);
    }
    const sample = params.get('sample');
    if (sample && !SAMPLES.includes(sample))
      notice(`There is no sample named ${sample}.`);
    else if (sample)
      $('sample').value = sample;
  }

  function wire() {
    form.addEventListener('submit', (event) => {
      event.preventDefault();
      requestRun();
    });
    form.addEventListener('change', (event) => {
      if (event.target.id === 'file') return;
      if (event.target.id === 'sample') {
        useSample(event.target.value).then(requestRun, (e) => notice(String(e)));
        return;
      }
      requestRun();
    });
    $('file').addEventListener('change', (event) => useFiles(event.target.files));
    $('bundled').addEventListener('click', () => {
      userConfig = userDriver = null;
      $('bundled').hidden = true;
      requestRun();
    });
    document.addEventListener('dragover', (event) => event.preventDefault());
    document.addEventListener('drop', (event) => {
      event.preventDefault();
      if (event.dataTransfer.files.length) useFiles(event.dataTransfer.files);
    });
    document.addEventListener('keydown', onKeyDown);
    $('keypad').addEventListener('click', onKeypad);
    $('fullscreen').addEventListener('click', () => $('screen-box').requestFullscreen());
    $('screenshot').addEventListener('click', screenshot);
    window.addEventListener('resize', fitCanvas);
    document.addEventListener('fullscreenchange', fitCanvas);
  }

  async function start() {
    applyParams();
    wire();
    try {
      const [loaded, config, driver] = await Promise.all([
        createCcdModule({
          ccdShowFrame: showFrame,
          ccdShowConsole: showConsole,
          ccdSetTextColours: setTextColours,
          ccdNotice: notice,
          ccdWaitKey: waitKey,
        }),
        fetchBytes(CONFIG_NAME),
        fetchBytes(DRIVER_NAME),
        useSample($('sample').value),
      ]);
      module = loaded;
      siteConfig = config;
      siteDriver = driver;
      files = module._ccd_web_files_new();
    } catch (error) {
      setState('failed');
      // Browsers refuse a page opened as a file its fetches of the files
      // beside it; say how to serve it instead.
      const served = window.location.protocol !== 'file:' ? '' :
          ' The page has to come from a web server, for instance ' +
          '"python3 -m http.server" in its folder, not from a file.';
      notice(`The page could not load: ${error}.${served}`);
      return;
    }
    requestRun();
  }

  start();
})();
