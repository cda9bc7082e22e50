// A static file server for the built site on a free local port. Its
// `delays` map holds the milliseconds to hold back the answer for a path,
// as a slow network would; its `answers` map holds a function
// (request, response) that answers for a path in place of a file.
import {createServer} from 'node:http';
import {readFile} from 'node:fs/promises';
import {extname, join, normalize, sep} from 'node:path';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript',
  '.css': 'text/css', '.wasm': 'application/wasm', '.svg': 'image/svg+xml',
  '.webmanifest': 'application/manifest+json',
};

// With cors, any page may read the files (as a server of pictures that
// allows it does).
export async function serveSite(root, {cors = false} = {}) {
  const delays = new Map();
  const answers = new Map();
  const server = createServer(async (request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    if (delays.has(path))
      await new Promise((resolve) => setTimeout(resolve, delays.get(path)));
    if (answers.has(path)) {
      answers.get(path)(request, response);
      return;
    }
    const file = normalize(join(root, path.endsWith('/') ? path + 'index.html' : path));
    if (!file.startsWith(normalize(root) + sep)) {
      response.writeHead(403).end();
      return;
    }
    try {
      const bytes = await readFile(file);
      response.writeHead(200, {
        'Content-Type': TYPES[extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-store',
        ...(cors ? {'Access-Control-Allow-Origin': '*'} : {}),
      });
      response.end(bytes);
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {server, delays, answers, origin: `http://127.0.0.1:${server.address().port}`};
}
