// Where a picture comes from: a bundled sample, a file on a web server, or
// a file of the user's. Each is {name, link, read(limit)}: read gives the
// first `limit` bytes (as many as the programs can read) and the whole
// length; link is the URL parameter that brings the picture back, or null
// for a file of the user's, which no link can name.

export async function fetchBytes(path) {
  const response = await fetch(path);
  if (!response.ok) throw new Error(`${path}: ${response.status}`);
  return new Uint8Array(await response.arrayBuffer());
}

// A response's body, only the first `limit` bytes kept, and the whole
// length.
async function readLimited(response, limit) {
  const reader = response.body.getReader();
  const parts = [];
  let kept = 0, length = 0;
  for (;;) {
    const {done, value} = await reader.read();
    if (done) break;
    length += value.length;
    if (kept < limit) {
      parts.push(value.subarray(0, limit - kept));
      kept += parts.at(-1).length;
    }
  }
  const bytes = new Uint8Array(kept);
  let at = 0;
  for (const part of parts) {
    bytes.set(part, at);
    at += part.length;
  }
  return {bytes, length};
}

// A sample is fetched at once, so that it is there when the module is.
export function samplePicture(name) {
  const bytes = fetchBytes('samples/' + encodeURIComponent(name));
  return {name, link: ['sample', name], read: async () => {
    const whole = await bytes;
    return {bytes: whole, length: whole.length};
  }};
}

// A picture on a web server; its name is the last part of the address.
export function urlPicture(address) {
  const url = new URL(address, location.href);
  const name = decodeURIComponent(url.pathname.split('/').pop()) || 'picture';
  return {name, link: ['file', address], read: async (limit) => {
    const response = await fetch(url);
    if (!response.ok) throw new Error(`${address}: ${response.status}`);
    return readLimited(response, limit);
  }};
}

// Only the bytes the programs can read are taken from the file; its
// length comes from the file itself.
export function filePicture(file) {
  return {name: file.name, link: null, read: async (limit) => ({
    bytes: new Uint8Array(await file.slice(0, limit).arrayBuffer()),
    length: file.size,
  })};
}
