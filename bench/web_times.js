// Times the page's module judging each FILE held in memory, in node, as bench/check_times.cpp
// times the native core: the median of ROUNDS checks, one line a file, "NAME MS".
// Usage: node web_times.js MODULE_JS MODULE_WASM ROUNDS FILE...
"use strict";
const fs = require("fs");
const path = require("path");
const [moduleJs, wasm, roundsArg, ...files] = process.argv.slice(2);
const { powerlawChecker, bytesSource } = require(path.resolve(moduleJs));
const checker = powerlawChecker(new WebAssembly.Module(fs.readFileSync(wasm)));
const rounds = Math.max(1, Number(roundsArg));
for (const file of files) {
  const bytes = fs.readFileSync(file);
  const ms = [];
  for (let r = 0; r < rounds; r++) {
    const t0 = process.hrtime.bigint();
    checker.check(path.basename(file), bytesSource(bytes), null);
    ms.push(Number(process.hrtime.bigint() - t0) / 1e6);
  }
  ms.sort((a, b) => a - b);
  console.log(`${file} ${ms[Math.floor(rounds / 2)].toFixed(3)}`);
}
