// Headless Chromium driven through the DevTools protocol: the browser is
// started with a fresh profile and no network of its own, and each page is
// a target with a session on the browser's one WebSocket.
import {spawn} from 'node:child_process';
import {mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import WebSocket from 'ws';

const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';

function chromiumFlags(profile) {
  const flags = [
    '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update',
    '--disable-sync', '--disable-default-apps', '--mute-audio',
    '--disable-dev-shm-usage',
    `--user-data-dir=${profile}`, '--remote-debugging-port=0',
    '--window-size=1280,1024', 'about:blank',
  ];
  // The sandbox cannot start as root (CI runs as root).
  if (process.getuid && process.getuid() === 0) flags.unshift('--no-sandbox');
  return flags;
}

// What Chromium says when its sandbox cannot make namespaces: a user
// other than root where user namespaces are refused (a container).
const SANDBOX_REFUSED = /No usable sandbox!/;

// Where Chromium cannot start its sandbox the tests that drive it are
// skipped (exit 77) with Chromium's reason, as the other suites skip.
function skipWithoutSandbox(error, profile) {
  const said = SANDBOX_REFUSED.exec(error.message);
  if (!said) return;
  rmSync(profile, {recursive: true, force: true});
  const line = error.message.slice(said.index).split('\n')[0];
  console.log(`SKIP: Chromium's sandbox cannot make namespaces here: ${line}`);
  process.exit(77);
}

function devtoolsAddress(child) {
  return new Promise((resolve, reject) => {
    let seen = '';
    const timer = setTimeout(
        () => reject(new Error(`Chromium did not start:\n${seen}`)), 30000);
    child.stderr.on('data', (chunk) => {
      seen += chunk;
      const found = /DevTools listening on (ws:\/\/\S+)/.exec(seen);
      if (found) {
        clearTimeout(timer);
        resolve(found[1]);
      }
    });
    child.on('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`Chromium ended with ${code}:\n${seen}`));
    });
  });
}

export class Browser {
  static async launch() {
    const profile = mkdtempSync(join(tmpdir(), 'ccd-chromium-'));
    const child = spawn(CHROMIUM, chromiumFlags(profile),
                        {stdio: ['ignore', 'ignore', 'pipe']});
    const address = await devtoolsAddress(child).catch((error) => {
      skipWithoutSandbox(error, profile);
      throw error;
    });
    const socket = new WebSocket(address, {perMessageDeflate: false});
    await new Promise((resolve, reject) => {
      socket.once('open', resolve);
      socket.once('error', reject);
    });
    return new Browser(child, socket, profile);
  }

  constructor(child, socket, profile) {
    this.child = child;
    this.socket = socket;
    this.profile = profile;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = new Set();
    socket.on('message', (data) => this.receive(JSON.parse(data)));
  }

  receive(message) {
    if (message.id !== undefined) {
      const call = this.pending.get(message.id);
      this.pending.delete(message.id);
      if (message.error)
        call.reject(new Error(`${call.method}: ${message.error.message}`));
      else
        call.resolve(message.result);
      return;
    }
    for (const listener of this.listeners) listener(message);
  }

  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    const message = {id, method, params};
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.pending.set(id, {resolve, reject, method});
      this.socket.send(JSON.stringify(message));
    });
  }

  // A page; with fresh, in a context of its own that shares no storage,
  // cache or service worker with the others, as a fresh profile would.
  async newPage({fresh = false} = {}) {
    const target = {url: 'about:blank'};
    if (fresh)
      target.browserContextId =
          (await this.send('Target.createBrowserContext')).browserContextId;
    const {targetId} = await this.send('Target.createTarget', target);
    const {sessionId} = await this.send('Target.attachToTarget',
                                        {targetId, flatten: true});
    const page = new Page(this, sessionId);
    await page.send('Page.enable');
    await page.send('Runtime.enable');
    await page.send('Emulation.setFocusEmulationEnabled', {enabled: true});
    // Every breach of the page's Content-Security-Policy is counted as an
    // error of the page.
    await page.send('Page.addScriptToEvaluateOnNewDocument', {source: `
      document.addEventListener('securitypolicyviolation', (event) =>
        console.error('Content-Security-Policy refused ' + event.blockedURI +
                      ' (' + event.violatedDirective + ')'));`});
    return page;
  }

  async close() {
    try {
      await this.send('Browser.close');
    } catch {
      // the browser may already be gone
    }
    await new Promise((resolve) => {
      if (this.child.exitCode !== null) resolve();
      else this.child.once('exit', resolve);
    });
    this.socket.terminate();
    rmSync(this.profile, {recursive: true, force: true});
  }
}

export class Page {
  constructor(browser, sessionId) {
    this.browser = browser;
    this.sessionId = sessionId;
    this.errors = [];
    browser.listeners.add((message) => {
      if (message.sessionId !== sessionId) return;
      if (message.method === 'Runtime.exceptionThrown')
        this.errors.push(message.params.exceptionDetails.exception?.description ||
                         message.params.exceptionDetails.text);
      if (message.method === 'Runtime.consoleAPICalled' &&
          message.params.type === 'error')
        this.errors.push(message.params.args.map((a) => a.value ?? a.description).join(' '));
    });
  }

  send(method, params = {}) {
    return this.browser.send(method, params, this.sessionId);
  }

  // The value of an expression in the page; promises are awaited. With
  // userGesture, as if the user had just clicked (full screen needs it).
  async evaluate(expression, userGesture = false) {
    const {result, exceptionDetails} = await this.send('Runtime.evaluate', {
      expression, awaitPromise: true, returnByValue: true, userGesture,
    });
    if (exceptionDetails)
      throw new Error(`${expression}: ${exceptionDetails.exception?.description ||
                                        exceptionDetails.text}`);
    return result.value;
  }

  // Opens the address and waits for the page's load event; fails after
  // the timeout.
  async navigate(url, {timeoutMs = 30000} = {}) {
    let listener, timer;
    const loaded = new Promise((resolve, reject) => {
      listener = (message) => {
        if (message.sessionId === this.sessionId &&
            message.method === 'Page.loadEventFired') resolve();
      };
      this.browser.listeners.add(listener);
      timer = setTimeout(() => reject(new Error(`${url} did not load`)), timeoutMs);
    });
    try {
      await Promise.all([this.send('Page.navigate', {url}), loaded]);
    } finally {
      clearTimeout(timer);
      this.browser.listeners.delete(listener);
    }
  }

  // Waits until the body's data-state is one of the states given (a
  // comma-separated list), in a run numbered above `after` if given, and
  // returns the state; fails after the timeout.
  waitForState(states, {after = 0, timeoutMs = 20000} = {}) {
    return this.evaluate(`new Promise((resolve, reject) => {
      const wanted = ${JSON.stringify(states.split(','))};
      const body = document.body;
      const reached = () => wanted.includes(body.dataset.state) &&
                            Number(body.dataset.run || 0) > ${after};
      const check = () => {
        if (!reached()) return false;
        observer.disconnect();
        clearTimeout(timer);
        resolve(body.dataset.state);
        return true;
      };
      const observer = new MutationObserver(check);
      const timer = setTimeout(() => {
        observer.disconnect();
        reject(new Error('state ' + body.dataset.state + ' of run ' + body.dataset.run +
                         ', not ' + wanted.join(' or ')));
      }, ${timeoutMs});
      if (!check()) observer.observe(body, {attributes: true});
    })`);
  }

  // Makes the page note the memory of each WebAssembly instance it makes,
  // for wasmMemory(); from the next page load on.
  async watchWasmMemory() {
    await this.send('Page.addScriptToEvaluateOnNewDocument', {source: `
      window.ccdWasmMemories = [];
      for (const name of ['instantiate', 'instantiateStreaming']) {
        const original = WebAssembly[name];
        WebAssembly[name] = async (...args) => {
          const made = await original.apply(WebAssembly, args);
          const instance = made.instance || made;
          for (const value of Object.values(instance.exports))
            if (value instanceof WebAssembly.Memory) window.ccdWasmMemories.push(value);
          return made;
        };
      }`});
  }

  // The bytes of every WebAssembly memory noted since the page loaded.
  wasmMemory() {
    return this.evaluate('window.ccdWasmMemories.map((m) => m.buffer.byteLength)');
  }

  async runNumber() {
    return Number(await this.evaluate('document.body.dataset.run || 0'));
  }

  // The canvas as it holds the frame: width, height and RGBA bytes.
  async canvasPixels() {
    const value = await this.evaluate(`(() => {
      const canvas = document.getElementById('screen');
      const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      let text = '';
      for (let i = 0; i < data.length; i += 0x8000)
        text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
      return {width: canvas.width, height: canvas.height, rgba: btoa(text)};
    })()`);
    return {width: value.width, height: value.height,
            rgba: Buffer.from(value.rgba, 'base64')};
  }

  async pressKey(key) {
    for (const type of ['keyDown', 'keyUp']) {
      const event = {type, ...key};
      if (type === 'keyUp') delete event.text;
      await this.send('Input.dispatchKeyEvent', event);
    }
  }
}
