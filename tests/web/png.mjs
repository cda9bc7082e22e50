// Reads the 8-bit palette PNG files of the native snapshots into RGB.
import {readFileSync} from 'node:fs';
import {inflateSync} from 'node:zlib';

function paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// Undoes the row filters of a picture of one byte per pixel.
function unfilter(data, width, height) {
  const rows = Buffer.alloc(width * height);
  let at = 0;
  for (let y = 0; y < height; y++) {
    const filter = data[at++];
    const row = y * width;
    for (let x = 0; x < width; x++) {
      const raw = data[at++];
      const left = x > 0 ? rows[row + x - 1] : 0;
      const up = y > 0 ? rows[row - width + x] : 0;
      const upLeft = x > 0 && y > 0 ? rows[row - width + x - 1] : 0;
      const predictor = [0, left, up, (left + up) >> 1, paeth(left, up, upLeft)][filter];
      if (predictor === undefined) throw new Error(`PNG filter ${filter}`);
      rows[row + x] = (raw + predictor) & 0xFF;
    }
  }
  return rows;
}

// {width, height, rgb}: three bytes a pixel.
export function readPalettePng(path) {
  const file = readFileSync(path);
  let at = 8;
  let width = 0, height = 0, palette = null;
  const idat = [];
  while (at < file.length) {
    const length = file.readUInt32BE(at);
    const type = file.toString('latin1', at + 4, at + 8);
    const chunk = file.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = chunk.readUInt32BE(0);
      height = chunk.readUInt32BE(4);
      if (chunk[8] !== 8 || chunk[9] !== 3 || chunk[12] !== 0)
        throw new Error(`${path}: not an 8-bit palette picture`);
    } else if (type === 'PLTE') {
      palette = chunk;
    } else if (type === 'IDAT') {
      idat.push(chunk);
    }
    at += 12 + length;
  }
  const indices = unfilter(inflateSync(Buffer.concat(idat)), width, height);
  const rgb = Buffer.alloc(width * height * 3);
  for (let i = 0; i < indices.length; i++)
    palette.copy(rgb, i * 3, indices[i] * 3, indices[i] * 3 + 3);
  return {width, height, rgb};
}
