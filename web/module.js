// The checker's WebAssembly module (src/web_main.cpp) as its hosts call it: the page's worker,
// and node in the tests, so that both go through the same code. The module writes the
// command's lines to its standard output and error, which are gathered here; a file's bytes
// come from a source, { size, read(n) -> Uint8Array (empty at the end, null where it could not
// be read), restart() }.
"use strict";

function powerlawChecker(compiled) {
  // The few WASI calls the C library makes, for standard output and error only; any other is
  // refused with ENOSYS.
  const ENOSYS = 52, EBADF = 8, ESPIPE = 70, FILETYPE_REGULAR = 4;
  let instance = null, memory = null, source = null, out = [], err = [], oom = false;

  const gathered = (chunks) => {
    const all = new Uint8Array(chunks.reduce((n, c) => n + c.length, 0));
    let at = 0;
    for (const c of chunks) all.set(c, at), (at += c.length);
    return all;
  };
  const wasi = {
    fd_write(fd, iovs, count, written) {
      if (fd !== 1 && fd !== 2) return EBADF;
      const view = new DataView(memory.buffer);
      let n = 0;
      for (let i = 0; i < count; i++) {
        const p = view.getUint32(iovs + 8 * i, true), len = view.getUint32(iovs + 8 * i + 4, true);
        (fd === 1 ? out : err).push(new Uint8Array(memory.buffer, p, len).slice());
        n += len;
      }
      view.setUint32(written, n, true);
      return 0;
    },
    fd_fdstat_get(fd, stat) {
      if (fd > 2) return EBADF;
      new Uint8Array(memory.buffer, stat, 24).fill(0);
      new DataView(memory.buffer).setUint8(stat, FILETYPE_REGULAR); // no terminal: buffered
      return 0;
    },
    fd_seek: () => ESPIPE,
    fd_close: () => 0,
  };
  const host = {
    read(p, n) {
      const got = source.read(n);
      if (got === null) return -1;
      new Uint8Array(memory.buffer, p, got.length).set(got);
      return got.length;
    },
    restart() {
      source.restart();
    },
    out_of_memory() {
      oom = true;
    },
  };
  const imports = { wasi_snapshot_preview1: {}, powerlaw: host };
  for (const i of WebAssembly.Module.imports(compiled))
    if (i.module === "wasi_snapshot_preview1")
      imports.wasi_snapshot_preview1[i.name] = wasi[i.name] || (() => ENOSYS);

  const start = () => {
    instance = new WebAssembly.Instance(compiled, imports);
    memory = instance.exports.memory;
    instance.exports._initialize();
  };
  // Calls f with the exports; its output, and whether it trapped. After a trap the instance's
  // memory is in no known state: the next call gets a fresh one.
  const call = (f) => {
    if (instance === null) start();
    out = [];
    err = [];
    oom = false;
    let status = null, trapped = false;
    try {
      status = f(instance.exports);
    } catch (e) {
      if (!(e instanceof WebAssembly.RuntimeError)) throw e;
      trapped = true;
      instance = null;
    }
    return { status, out: gathered(out), err: gathered(err), trapped, oom };
  };
  const withName = (name, f) => (x) => {
    const bytes = new TextEncoder().encode(name);
    const p = x.alloc(bytes.length);
    new Uint8Array(memory.buffer, p, bytes.length).set(bytes);
    const status = f(x, p, bytes.length);
    if (instance !== null) x.release(p);
    return status;
  };
  const text = (bytes) => new TextDecoder().decode(bytes);

  return {
    // The memory of the instance, for the tests that leave it none.
    memory: () => (instance === null && start(), memory),
    // Judges the file of `src` named `name`, changed last at `mtime` (seconds since 1970 UTC,
    // or null): the verdict's line and the JSON object as the command prints them (each with
    // its line end, empty where the file could not be judged), the exit status, and the
    // command's messages.
    check(name, src, mtime) {
      source = src;
      const has = mtime === null || mtime === undefined ? 0 : 1;
      const r = call(withName(name, (x, p, n) => x.check(p, n, src.size, has, has ? mtime : 0)));
      if (r.trapped) {
        // As the command says it where judging ran out of memory; anything else that stops
        // the module is told as the fault it is.
        const reason = r.oom ? "Cannot allocate memory" : "the checker failed";
        const m = call(withName(name, (x, p, n) => x.cannot_check(p, n, r.oom ? 1 : 0)));
        return { status: 2, line: "", json: "", err: text(m.err), reason };
      }
      const lines = text(r.out).split("\n");
      return {
        status: r.status,
        line: lines[0] === "" ? "" : lines[0] + "\n",
        json: lines.length > 1 && lines[1] !== "" ? lines[1] + "\n" : "",
        err: text(r.err),
      };
    },
    // The density of the file of `src`: { values, counts } (density_of), or null.
    density(src) {
      source = src;
      const r = call((x) => x.density(src.size));
      if (r.trapped || r.status !== 0) return null;
      const n = text(r.out).trim().split(" ").map(Number);
      return { values: n[0], counts: n.slice(1) };
    },
    // The file of the run seeded with `seed`, byte for byte, as --print writes it.
    print(seed) {
      const r = call((x) => x.print(seed));
      return r.trapped || r.status !== 0 ? null : r.out;
    },
  };
}

// A source over bytes in memory.
function bytesSource(bytes) {
  let at = 0;
  return {
    size: bytes.length,
    read(n) {
      const got = bytes.subarray(at, Math.min(bytes.length, at + n));
      at += got.length;
      return got;
    },
    restart() {
      at = 0;
    },
  };
}

if (typeof module !== "undefined") module.exports = { powerlawChecker, bytesSource };
