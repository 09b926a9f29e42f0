// The page's worker: judges each file posted to it with the module, one at a time, so that the
// page stays responsive, and makes a seed's file. Follows module.js in the worker's script.
"use strict";

// Read ahead in large slices: the module asks for its chunks, and a small read each time
// costs more than the judging.
const readAhead = 16 << 20;

// A source over a File, read with FileReaderSync (workers only); null where a read fails. Its
// first slice, all of a file of up to readAhead bytes, is kept: the module reads a file from
// its start again (a whole run's file twice), and its density once more, from memory.
function fileSource(file) {
  const reader = new FileReaderSync();
  let first = true, next = 0, slice = new Uint8Array(0), at = 0;
  return {
    size: file.size,
    read(n) {
      if (at === slice.length) {
        if (next >= file.size) return new Uint8Array(0);
        const end = Math.min(file.size, next + Math.max(n, readAhead));
        try {
          slice = new Uint8Array(reader.readAsArrayBuffer(file.slice(next, end)));
        } catch (e) {
          return null;
        }
        first = next === 0;
        next = end;
        at = 0;
      }
      const got = slice.subarray(at, Math.min(slice.length, at + n));
      at += got.length;
      return got;
    },
    restart() {
      if (!first) {
        next = 0;
        slice = new Uint8Array(0);
      }
      at = 0;
    },
  };
}

let checker = null;
onmessage = (event) => {
  const m = event.data;
  if (m.kind === "module") {
    checker = powerlawChecker(new WebAssembly.Module(m.bytes));
    postMessage({ kind: "ready" });
  } else if (m.kind === "check") {
    const t0 = performance.now();
    const mtime = Math.floor(m.file.lastModified / 1000);
    let verdict, density = null;
    try {
      const src = fileSource(m.file);
      verdict = checker.check(m.file.name, src, mtime);
      if (verdict.line !== "") src.restart(), (density = checker.density(src));
    } catch (e) {
      // The browser itself refused (no memory for an instance, for one): said as the
      // command's failures are, and the next file is judged.
      const err = `powerlaw-check: cannot check ${m.file.name}: ${e.message}\n`;
      verdict = verdict || { status: 2, line: "", json: "", err };
    }
    postMessage({ kind: "checked", id: m.id, verdict, density, ms: performance.now() - t0 });
  } else if (m.kind === "print") {
    const bytes = checker.print(m.seed);
    postMessage({ kind: "printed", seed: m.seed, bytes });
  }
};
