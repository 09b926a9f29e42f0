// Times the page's module judging each FILE held in memory, in node, as bench/check_times.cpp
// times the native core: the median of ROUNDS checks, one line a file, "NAME MS". Each file is
// judged once untimed first, and the engine is left a moment to finish the optimized code that
// check asked for (it compiles the module's functions fast first, then again, in the
// background, those that run long), so that the checks timed run the code a page runs from its
// second file on.
// Usage: node web_times.js MODULE_JS MODULE_WASM ROUNDS FILE...
"use strict";
const fs = require("fs");
const path = require("path");
const [moduleJs, wasm, roundsArg, ...files] = process.argv.slice(2);
const { powerlawChecker, bytesSource } = require(path.resolve(moduleJs));
const checker = powerlawChecker(new WebAssembly.Module(fs.readFileSync(wasm)));
const rounds = Math.max(1, Number(roundsArg));
// The engine's optimizing compiles of a check's functions take some tens of milliseconds.
const compileMs = 200;

(async () => {
  const bytes = files.map((file) => fs.readFileSync(file));
  const check = (f) => checker.check(path.basename(files[f]), bytesSource(bytes[f]), null);
  files.forEach((_, f) => check(f));
  await new Promise((done) => setTimeout(done, compileMs));
  for (let f = 0; f < files.length; f++) {
    const ms = [];
    for (let r = 0; r < rounds; r++) {
      const t0 = process.hrtime.bigint();
      check(f);
      ms.push(Number(process.hrtime.bigint() - t0) / 1e6);
    }
    ms.sort((a, b) => a - b);
    console.log(`${files[f]} ${ms[Math.floor(rounds / 2)].toFixed(3)}`);
  }
})();
