// Makes powerlaw-check.html, one file that needs nothing else: web/page.html with its style,
// its script, the worker's script and the module (base64) put in, and a Content-Security-Policy
// that lets in only those scripts, by their SHA-256, and no connection at all.
// Usage: node make_page.js WEB_DIR MODULE.wasm VERSION OUT.html
"use strict";
const fs = require("fs");
const path = require("path");
const crypto = require("crypto");

const [dir, modulePath, version, outPath] = process.argv.slice(2);
const read = (name) => fs.readFileSync(path.join(dir, name), "utf8");
// A script's text may not hold "</script": none of these do, and a check keeps it so.
const script = (text) => {
  if (/<\/script/i.test(text)) throw new Error("a script holds </script");
  return text;
};
const pageScript = script(read("page.js"));
const workerScript = script(read("module.js") + read("worker.js"));
const hash = (text) => "'sha256-" + crypto.createHash("sha256").update(text).digest("base64") + "'";
const style = read("page.css");
// default-src 'none' forbids connections (fetch, XHR, WebSocket, beacons), images, fonts and
// frames from anywhere; scripts run only as these inline ones, the module is compiled from the
// page's own bytes, and the worker is made from a blob of the page.
const csp = [
  "default-src 'none'",
  `script-src ${hash(pageScript)} 'wasm-unsafe-eval'`,
  "worker-src blob:",
  `style-src ${hash(style)}`,
  "img-src blob: data:",
  "form-action 'none'",
  "base-uri 'none'",
].join("; ");
const parts = {
  CSP: csp,
  VERSION: version,
  STYLE: style,
  SCRIPT: pageScript,
  WORKER: workerScript,
  MODULE: fs.readFileSync(modulePath).toString("base64"),
};
const page = read("page.html").replace(/@([A-Z]+)@/g, (m, key) => {
  if (!(key in parts)) throw new Error("page.html: no part " + m);
  return parts[key];
});
fs.writeFileSync(outPath + ".tmp", page);
fs.renameSync(outPath + ".tmp", outPath);
