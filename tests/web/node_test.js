// The page's module against the native program: for every file in DIR (make_files.sh), the
// verdict's line, the JSON object and the exit status must be the command's, byte for byte,
// with the file's modification time; --print of some seeds must be its bytes. Then what the
// page relies on besides: a file that cannot be read, memory that runs out (the next file is
// judged all the same), and the density's bins against an independent count.
// Usage: node node_test.js MODULE_JS MODULE_WASM CHECKER DIR
"use strict";
const fs = require("fs");
const path = require("path");
const { spawnSync } = require("child_process");

const [moduleJs, wasm, checkerArg, dir] = process.argv.slice(2);
const checker = path.resolve(checkerArg);
const { powerlawChecker, bytesSource } = require(path.resolve(moduleJs));
const compiled = new WebAssembly.Module(fs.readFileSync(wasm));
const pc = powerlawChecker(compiled);

let passed = 0, failed = 0;
const check = (what, ok, detail) => {
  if (ok) return passed++;
  failed++;
  console.log(`FAIL ${what}${detail ? "\n  " + detail : ""}`);
};
const native = (args) => {
  const r = spawnSync(checker, args, { cwd: dir, maxBuffer: 1 << 26, env: { ...process.env, LC_ALL: "C.UTF-8" } });
  return { status: r.status, out: r.stdout, err: r.stderr.toString() };
};
const same = (a, b) => Buffer.compare(Buffer.from(a), Buffer.from(b)) === 0;
const show = (b) => JSON.stringify(b.toString()).slice(0, 300);

// Every file, judged both ways.
const names = fs.readdirSync(dir).sort();
for (const name of names) {
  const file = path.join(dir, name);
  const bytes = fs.readFileSync(file);
  const mtime = Math.floor(fs.statSync(file).mtimeMs / 1000);
  const t0 = process.hrtime.bigint();
  const got = pc.check(name, bytesSource(bytes), mtime);
  const ms = Number(process.hrtime.bigint() - t0) / 1e6;
  const words = native([name]);
  const json = native(["--json", name]);
  check(`${name}: verdict line`, same(got.line, words.out), `module ${show(got.line)}\n  native ${show(words.out)}`);
  check(`${name}: JSON`, same(got.json, json.out), `module ${show(got.json)}\n  native ${show(json.out)}`);
  check(`${name}: exit status`, got.status === words.status, `module ${got.status}, native ${words.status}`);
  check(`${name}: no message`, got.err === "" && words.err === "", got.err + words.err);
  if (process.env.POWERLAW_WEB_TIMES) console.log(`${name}: ${ms.toFixed(1)} ms`);
}

// --print, from the first seed to the last.
for (const seed of [0, 1, 26176, 65535]) {
  const got = pc.print(seed);
  const want = native(["--print", String(seed)]);
  check(`--print ${seed}`, got !== null && same(got, want.out) && want.status === 0,
        `module ${got && got.length} bytes, native ${want.out.length}`);
}

// A file whose reading fails part way: the command's message, its JSON for an unreadable file,
// status 2, as check_main writes them for a read error (EIO: glibc's words).
{
  const r = fs.readFileSync(path.join(dir, "r.txt"));
  let reads = 0;
  const failing = { ...bytesSource(r) };
  const inner = bytesSource(r);
  failing.read = (n) => (++reads > 3 ? null : inner.read(n));
  failing.restart = inner.restart;
  const got = pc.check("r.txt", failing, null);
  check("a failed read: message", got.err === "powerlaw-check: cannot read r.txt: Input/output error\n", got.err);
  check("a failed read: JSON", got.json ===
        '{"file":"r.txt","verdict":"UNREADABLE","error":"Input/output error"}\n', got.json);
  check("a failed read: no verdict line, status 2", got.line === "" && got.status === 2);
}

// Memory run out: all the memory the module may have is taken from it first, so that the
// checker's first large block cannot be had. The command's message, status 2, and the next
// file is judged as if nothing had happened.
{
  // The module's maximum, 256 MiB (web/module.cmake), in pages of 64 KiB.
  // The C library's allocator takes all the memory there is at its first call as its heap:
  // a small file is judged first, so that the heap is made before the memory is taken.
  const fresh = powerlawChecker(compiled);
  fresh.check("cut.txt", bytesSource(fs.readFileSync(path.join(dir, "cut.txt"))), null);
  const memory = fresh.memory(), maximum = 4096;
  const grown = maximum - memory.buffer.byteLength / 65536;
  memory.grow(grown);
  const name = "it's.txt";
  const got = fresh.check(name, bytesSource(fs.readFileSync(path.join(dir, "changed.txt"))), null);
  check("out of memory: message", got.err ===
        "powerlaw-check: cannot check $'it\\'s.txt': Cannot allocate memory\n" &&
        got.status === 2 && got.line === "" && grown > 0, `${JSON.stringify(got)} after ${grown} pages`);
  const again = fresh.check("cut.txt", bytesSource(fs.readFileSync(path.join(dir, "cut.txt"))), null);
  check("out of memory: the next file is judged", same(again.line, native(["cut.txt"]).out), again.line);
}

// The density's bins, against a count made here from the values' text: a whole run's file
// (each line its value) and the same values rounded to 2 decimals, binned at the middle of the
// draws each fits, which for this file is within one bin's edge of its own value.
{
  const text = fs.readFileSync(path.join(dir, "r.txt"), "ascii");
  const counts = new Array(30).fill(0);
  for (const v of text.split("\r\n").filter((s) => s !== "")) {
    const b = Math.min(29, Math.floor((Math.log(Number(v)) / Math.log(10)) * 30));
    counts[b]++;
  }
  const d = pc.density(bytesSource(Buffer.from(text, "ascii")));
  check("density of a whole run", d !== null && d.values === 299992 && same(d.counts.join(" "), counts.join(" ")),
        `${d && d.counts.join(" ")}\n  want ${counts.join(" ")}`);
  const empty = pc.density(bytesSource(Buffer.alloc(0)));
  check("density of an empty file", empty !== null && empty.values === 0 && empty.counts.every((c) => c === 0));
}

console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
