// Times the page's module judging each FILE held in memory, in node, as bench/check_times.cpp
// times the native core: the median of ROUNDS checks, one line a file, "NAME MS"; with ROUNDS
// 0, once for each line of standard input, which names a file by its place (from 0), its time
// written at once, so that the native core can take turns with it check by check.
// Before the checks timed, each file is judged a few times untimed, and the engine is left a
// moment: it compiles the module's functions fast first, then again, in the background, each
// that has run long enough, so that the checks timed run the code that a page runs once it
// has judged a file or two.
// Usage: node web_times.js MODULE_JS MODULE_WASM ROUNDS FILE...
"use strict";
const fs = require("fs");
const path = require("path");
const readline = require("readline");
const [moduleJs, wasm, roundsArg, ...files] = process.argv.slice(2);
const { powerlawChecker, bytesSource } = require(path.resolve(moduleJs));
const checker = powerlawChecker(new WebAssembly.Module(fs.readFileSync(wasm)));
const rounds = Math.max(0, Number(roundsArg));
// Untimed checks of each file, and the pause after them for the engine's compiles, which take
// some milliseconds each.
const warmUps = 3;
const compileMs = 200;

(async () => {
  const bytes = files.map((file) => fs.readFileSync(file));
  const checkMs = (f) => {
    const t0 = process.hrtime.bigint();
    checker.check(path.basename(files[f]), bytesSource(bytes[f]), null);
    return Number(process.hrtime.bigint() - t0) / 1e6;
  };
  for (let r = 0; r < warmUps; r++) files.forEach((_, f) => checkMs(f));
  await new Promise((done) => setTimeout(done, compileMs));
  if (rounds === 0) {
    for await (const line of readline.createInterface({ input: process.stdin })) {
      const f = Number(line);
      if (!(f >= 0 && f < files.length)) break;
      process.stdout.write(`${files[f]} ${checkMs(f).toFixed(3)}\n`);
    }
    return;
  }
  for (let f = 0; f < files.length; f++) {
    const ms = [];
    for (let r = 0; r < rounds; r++) ms.push(checkMs(f));
    ms.sort((a, b) => a - b);
    console.log(`${files[f]} ${ms[Math.floor(rounds / 2)].toFixed(3)}`);
  }
})();
