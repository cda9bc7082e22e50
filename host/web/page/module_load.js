// Loading the module: its code fetched by the page, so that the progress
// shows while the browser compiles it as it comes.

const MODULE_FILE = 'ccdweb.wasm';

async function moduleResponse(onProgress) {
  const response = await fetch(MODULE_FILE);
  if (!response.ok) throw new Error(`${MODULE_FILE}: ${response.status}`);
  const total = Number(response.headers.get('Content-Length')) || 0;
  let received = 0;
  const counted = response.body.pipeThrough(new TransformStream({
    transform(chunk, controller) {
      received += chunk.length;
      onProgress(received, total);
      controller.enqueue(chunk);
    },
  }));
  return new Response(counted, {headers: {'Content-Type': 'application/wasm'}});
}

// The module with the page's calls (ccdShowFrame and the others) set on
// it; onProgress(bytes received, bytes in all or 0) as the code comes.
export function loadModule(calls, onProgress) {
  return new Promise((resolve, reject) => {
    globalThis.createCcdModule({
      ...calls,
      instantiateWasm(imports, receive) {
        moduleResponse(onProgress)
            .then((response) => WebAssembly.instantiateStreaming(response, imports))
            .then((made) => receive(made.instance, made.module), reject);
        return {};
      },
    }).then(resolve, reject);
  });
}
