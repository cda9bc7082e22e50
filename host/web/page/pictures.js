// Where a picture comes from: a bundled sample, a file on a web server, or
// a file of the user's. Each is {name, link, read(limit, signal)}: read
// gives the first `limit` bytes (as many as the programs can read), the
// whole length, and a note for the status line ('' for none); link is the
// URL parameter that brings the picture back, or null for a file of the
// user's, which no link can name.

// How long a picture on a server may take to give the bytes the programs
// read: about 100 kbit/s for the longest.
const FETCH_SECONDS = 30;
// The most a length is told as: lengths past 32 bits are told as the
// largest 32-bit one by the module, and the number stays exact on the way.
const LARGEST_LENGTH = 2 ** 53;

// A picture that could not be had, in words for the status line.
export class PictureError extends Error {}

export async function fetchBytes(path) {
  const response = await fetch(path);
  if (!response.ok) throw new Error(`${path}: ${response.status}`);
  return new Uint8Array(await response.arrayBuffer());
}

// The length the server gives, or null: none, not a number, or the
// length of an encoded body (gzip and the like), not of the file.
function declaredLength(response) {
  const encoding = (response.headers.get('Content-Encoding') || 'identity').trim();
  const text = (response.headers.get('Content-Length') || '').trim();
  if (encoding.toLowerCase() !== 'identity' || !/^\d+$/.test(text)) return null;
  return Math.min(Number(text), LARGEST_LENGTH);
}

// A response's body, only the first `limit` bytes kept, and the whole
// length. Reading stops as soon as the length is known: at the end of the
// body; once `limit` bytes are in when the server gave a length no
// shorter; else once the body has gone on past `limit`, where any length
// runs as any other (the programs read no further, and no good length is
// that long): the bytes seen are told as the length, and cut is set.
// received.bytes counts what came, for the message of a time limit.
async function readLimited(response, limit, received) {
  if (!response.body) return {bytes: new Uint8Array(0), length: 0, cut: false};
  const declared = declaredLength(response);
  const reader = response.body.getReader();
  const kept = new Uint8Array(limit);
  let size = 0;
  try {
    for (;;) {
      if (size === limit && declared !== null && declared >= limit)
        return {bytes: kept, length: declared, cut: false};
      if (received.bytes > limit) return {bytes: kept, length: received.bytes, cut: true};
      const {done, value} = await reader.read();
      if (done) return {bytes: kept.subarray(0, size), length: received.bytes, cut: false};
      const take = Math.min(value.length, limit - size);
      kept.set(value.subarray(0, take), size);
      size += take;
      received.bytes += value.length;
    }
  } finally {
    // The rest of the body is not fetched.
    reader.cancel().catch(() => {});
  }
}

// A sample is fetched at once, so that it is there when the module is.
export function samplePicture(name) {
  const bytes = fetchBytes('samples/' + encodeURIComponent(name));
  return {name, link: ['sample', name], read: async () => {
    const whole = await bytes;
    return {bytes: whole, length: whole.length, note: ''};
  }};
}

// The URL an address given for file= names, or a PictureError saying why
// it cannot be fetched.
function fetchableUrl(address) {
  const refused = (why) =>
    new PictureError(`The file address "${address}" cannot be used: ${why}.`);
  if (/%(?![0-9a-fA-F]{2})/.test(address))
    throw refused('a % in it is not followed by two hexadecimal digits');
  let url;
  try {
    url = new URL(address, location.href);
  } catch {
    throw refused('it is not a valid address');
  }
  if (url.protocol !== 'http:' && url.protocol !== 'https:')
    throw refused('only http and https addresses are fetched');
  return url;
}

// The last part of the address's path, decoded where it is UTF-8.
function lastName(url) {
  const last = url.pathname.split('/').pop();
  try {
    return decodeURIComponent(last) || 'picture';
  } catch {
    return last;
  }
}

const count = (bytes) => bytes.toLocaleString('en');

// What a read of a picture on a server gives, or PictureError when the
// answer is not the file.
async function readAnswer(response, name, address, limit, received) {
  if (!response.ok) {
    response.body?.cancel().catch(() => {});
    const text = response.statusText ? ` ${response.statusText}` : '';
    throw new PictureError(`The server answered ${response.status}${text} for ${address}.`);
  }
  const {bytes, length, cut} = await readLimited(response, limit, received);
  const note = cut ? `The server gave no length for ${name}, and it went on past the ` +
      `${count(limit)} bytes the programs read: the page stopped reading it there, and ` +
      'the programs judge it a file of another size than the good ones.' : '';
  return {bytes, length, note};
}

// A signal that ends a fetch when `signal` does or after `ms`: late()
// tells which, done() lets both go.
function deadline(signal, ms) {
  const ending = new AbortController();
  let late = false;
  const timer = setTimeout(() => {
    late = true;
    ending.abort();
  }, ms);
  const follow = () => ending.abort();
  if (signal?.aborted) follow();
  signal?.addEventListener('abort', follow);
  return {signal: ending.signal, late: () => late && !signal?.aborted, done: () => {
    clearTimeout(timer);
    signal?.removeEventListener('abort', follow);
  }};
}

// A failed fetch in words: the time limit, or no answer at all.
function fetchFailure(error, late, name, address, limit, received) {
  if (late) {
    return new PictureError(`${name} did not come within ${FETCH_SECONDS} s: the server ` +
        `sent ${count(received.bytes)} bytes of it in that time (the programs read up to ` +
        `${count(limit)}), and the page stopped waiting.`);
  }
  if (error instanceof TypeError) {
    return new PictureError(`The page could not fetch ${address}: the server cannot be ` +
                            'reached, broke off, or does not allow this page (CORS).');
  }
  return error;
}

// A picture on a web server; its name is the last part of the address.
// An address that cannot be fetched is a PictureError at once. Each read
// fetches it anew, ended by the signal or after FETCH_SECONDS.
export function urlPicture(address) {
  const url = fetchableUrl(address);
  const name = lastName(url);
  return {name, link: ['file', address], read: async (limit, signal) => {
    const ending = deadline(signal, FETCH_SECONDS * 1000);
    const received = {bytes: 0};
    try {
      const response = await fetch(url, {signal: ending.signal});
      return await readAnswer(response, name, address, limit, received);
    } catch (error) {
      // An end the page asked for (a new run) stays what it is.
      if (signal?.aborted) throw error;
      throw fetchFailure(error, ending.late(), name, address, limit, received);
    } finally {
      ending.done();
    }
  }};
}

// Only the bytes the programs can read are taken from the file; its
// length comes from the file itself.
export function filePicture(file) {
  return {name: file.name, link: null, read: async (limit) => ({
    bytes: new Uint8Array(await file.slice(0, limit).arrayBuffer()),
    length: file.size,
    note: '',
  })};
}
