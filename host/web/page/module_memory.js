// The module's memory as the page uses it: every allocation checked, the
// page's bytes, strings and lists of words put in and let go again, and
// files handed to the module's file store. The module's exports are
// called directly, not through ccall: ccall takes any call made while a
// run is suspended for the run's own end.

export class OutOfMemory extends Error {}

export function moduleMemory(module) {
  // Memory of the module for so many bytes, or OutOfMemory.
  function allocate(size) {
    const pointer = module._malloc(Math.max(size, 1));
    if (!pointer) throw new OutOfMemory(`out of memory for ${size} bytes`);
    return pointer;
  }

  // The bytes, ended by a NUL, in the module's memory while `use` runs.
  function withBytes(bytes, use) {
    const pointer = allocate(bytes.length + 1);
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

  // The store takes the bytes over; length is the whole file's.
  function putFile(files, name, bytes, length = bytes.length) {
    const pointer = allocate(bytes.length);
    module.HEAPU8.set(bytes, pointer);
    withString(name, (text) =>
      module._ccd_web_put_file(files, text, pointer, bytes.length, length));
  }

  // The words as a list of C strings, each whole: a name may hold any
  // character, a line break included.
  function withWords(words, use) {
    const list = allocate(words.length * 4);
    const pointers = [];
    try {
      for (const word of words) {
        const bytes = new TextEncoder().encode(word);
        const pointer = allocate(bytes.length + 1);
        pointers.push(pointer);
        module.HEAPU8.set(bytes, pointer);
        module.HEAPU8[pointer + bytes.length] = 0;
      }
      module.HEAPU32.set(pointers, list / 4);
      return use(list);
    } finally {
      for (const pointer of pointers) module._free(pointer);
      module._free(list);
    }
  }

  return {withString, putFile, withWords};
}
