// Reads PNG files of 8-bit samples into RGB: the palette pictures of the
// native snapshots and the RGB or RGBA pictures a browser writes.
import {readFileSync} from 'node:fs';
import {inflateSync} from 'node:zlib';

const CHANNELS = {2: 3, 3: 1, 6: 4};  // by colour type

function paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// Undoes the row filters of rows of `stride` bytes, bpp bytes a pixel.
function unfilter(data, stride, height, bpp) {
  const rows = Buffer.alloc(stride * height);
  let at = 0;
  for (let y = 0; y < height; y++) {
    const filter = data[at++];
    const row = y * stride;
    for (let x = 0; x < stride; x++) {
      const raw = data[at++];
      const left = x >= bpp ? rows[row + x - bpp] : 0;
      const up = y > 0 ? rows[row - stride + x] : 0;
      const upLeft = x >= bpp && y > 0 ? rows[row - stride + x - bpp] : 0;
      const predictor = [0, left, up, (left + up) >> 1, paeth(left, up, upLeft)][filter];
      if (predictor === undefined) throw new Error(`PNG filter ${filter}`);
      rows[row + x] = (raw + predictor) & 0xFF;
    }
  }
  return rows;
}

// {width, height, rgb}: three bytes a pixel (alpha, if any, dropped).
export function readPng(path) {
  return decodePng(readFileSync(path), path);
}

// The same from the bytes of a PNG file.
export function decodePng(file, path = 'the PNG') {
  let at = 8;
  let width = 0, height = 0, channels = 0, palette = null;
  const idat = [];
  while (at < file.length) {
    const length = file.readUInt32BE(at);
    const type = file.toString('latin1', at + 4, at + 8);
    const chunk = file.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = chunk.readUInt32BE(0);
      height = chunk.readUInt32BE(4);
      channels = CHANNELS[chunk[9]];
      if (chunk[8] !== 8 || !channels || chunk[12] !== 0)
        throw new Error(`${path}: not an 8-bit palette, RGB or RGBA picture`);
    } else if (type === 'PLTE') {
      palette = chunk;
    } else if (type === 'IDAT') {
      idat.push(chunk);
    }
    at += 12 + length;
  }
  const samples = unfilter(inflateSync(Buffer.concat(idat)), width * channels,
                           height, channels);
  const rgb = Buffer.alloc(width * height * 3);
  for (let i = 0; i < width * height; i++) {
    if (channels === 1)
      palette.copy(rgb, i * 3, samples[i] * 3, samples[i] * 3 + 3);
    else
      samples.copy(rgb, i * 3, i * channels, i * channels + 3);
  }
  return {width, height, rgb};
}
