// Answers for file= as a broken or hostile picture server gives them, on
// the site's own server (so that the service worker sees them): a body
// without end or length, bodies of 1 GiB and of 4 GiB and more with their
// Content-Length, one that trickles, a picture marked no-store. Bodies are
// made as they go out, a picture's bytes followed by zeros, never stored;
// every request is recorded with the bytes sent and whether the page let
// go of it before its end.
const CHUNK = 64 * 1024;
const GIB = 2 ** 30;
// The trickle: so many bytes every so many milliseconds.
const TRICKLE_BYTES = 64;
const TRICKLE_MS = 50;

export const ANSWERS = {
  endless: '/answers/endless.act',
  gigabyte: '/answers/gigabyte.act',
  past32: '/answers/past32.act',
  trickle: '/answers/trickle.act',
  noStore: '/answers/no-store.act',
};

// picture: the bytes every body starts with. Returns {requests, add(answers
// map of a site server)}.
export function pictureAnswers(picture) {
  const requests = [];
  const zeros = Buffer.alloc(CHUNK);

  function record(path, response) {
    const made = {path, sent: 0, ended: false, closed: false};
    requests.push(made);
    response.on('close', () => { made.closed = true; });
    return made;
  }

  // The bytes at `at` of a body of the picture then zeros, at most `most`.
  function part(at, most) {
    if (at < picture.length) return picture.subarray(at, at + Math.min(most, CHUNK));
    return zeros.subarray(0, Math.min(most, CHUNK));
  }

  // As fast as the page takes them, until `length` bytes are out or the
  // page lets go.
  function flood(path, response, length, headers = {}) {
    const made = record(path, response);
    response.writeHead(200, {'Content-Type': 'application/octet-stream', ...headers});
    const more = () => {
      while (!made.closed && made.sent < length) {
        const bytes = part(made.sent, length - made.sent);
        made.sent += bytes.length;
        if (!response.write(bytes)) {
          response.once('drain', more);
          return;
        }
      }
      if (!made.closed) {
        made.ended = true;
        response.end();
      }
    };
    more();
  }

  function trickle(path, response) {
    const made = record(path, response);
    response.writeHead(200, {'Content-Type': 'application/octet-stream',
                             'Content-Length': picture.length});
    const timer = setInterval(() => {
      if (made.closed || made.sent >= picture.length) {
        clearInterval(timer);
        if (!made.closed) {
          made.ended = true;
          response.end();
        }
        return;
      }
      const bytes = picture.subarray(made.sent, made.sent + TRICKLE_BYTES);
      made.sent += bytes.length;
      response.write(bytes);
    }, TRICKLE_MS);
  }

  function add(answers) {
    answers.set(ANSWERS.endless, (request, response) =>
      flood(ANSWERS.endless, response, Infinity));
    answers.set(ANSWERS.gigabyte, (request, response) =>
      flood(ANSWERS.gigabyte, response, GIB, {'Content-Length': GIB}));
    const past32 = 2 ** 32 + 351937;  // a good length, were it cut to 32 bits
    answers.set(ANSWERS.past32, (request, response) =>
      flood(ANSWERS.past32, response, past32, {'Content-Length': past32}));
    answers.set(ANSWERS.trickle, (request, response) => trickle(ANSWERS.trickle, response));
    answers.set(ANSWERS.noStore, (request, response) =>
      flood(ANSWERS.noStore, response, picture.length,
            {'Content-Length': picture.length, 'Cache-Control': 'no-store'}));
  }

  return {requests, add};
}
