// The page: files chosen or dropped are judged one after another in a worker (worker.js, with
// the module), each verdict shown as its line in #verdicts, in the order chosen; a selected
// verdict's file is drawn, and its JSON shown; a seed's file is made for download.
"use strict";
(() => {
  const $ = (id) => document.getElementById(id);
  const svgNS = "http://www.w3.org/2000/svg";
  const status = $("status"), verdicts = $("verdicts");
  const jobs = []; // each file chosen: { file, item, result }, in the order chosen
  let queue = [], busy = false, ready = false, selected = null;

  const worker = new Worker(
    URL.createObjectURL(new Blob([$("worker-script").textContent], { type: "text/javascript" })));
  {
    const text = atob($("module").textContent.trim());
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
    worker.postMessage({ kind: "module", bytes }, [bytes.buffer]);
  }

  const next = () => {
    if (busy || !ready || queue.length === 0) return;
    const id = queue.shift();
    busy = true;
    status.textContent = `Judging ${jobs[id].file.name}…`;
    worker.postMessage({ kind: "check", id, file: jobs[id].file });
  };
  const say = (text) => (status.textContent = text);

  worker.onmessage = (event) => {
    const m = event.data;
    if (m.kind === "ready") {
      ready = true;
      say("Ready: choose or drop files.");
      document.body.dataset.ready = "true";
      document.body.dataset.readyMs = performance.now().toFixed(0); // for the tests to report
      next();
    } else if (m.kind === "checked") {
      busy = false;
      const job = jobs[m.id];
      job.result = m;
      const v = m.verdict;
      // The command's line; where it gave none, its message, without "powerlaw-check: ".
      job.item.textContent = (v.line || v.err.replace(/^powerlaw-check: /, "")).replace(/\n$/, "");
      job.item.classList.toggle("failed", v.line === "");
      job.item.dataset.status = String(v.status);
      job.item.dataset.ms = m.ms.toFixed(1);
      job.item.setAttribute("aria-busy", "false");
      if (selected === null || selected === job) select(job);
      const left = queue.length;
      say(left > 0 ? `${left} more to judge…` : `Judged ${jobs.length} file${jobs.length === 1 ? "" : "s"}.`);
      next();
    } else if (m.kind === "printed") {
      if (m.bytes === null) return say(`Could not make the file of seed ${m.seed}.`);
      const a = document.createElement("a");
      a.href = URL.createObjectURL(new Blob([m.bytes], { type: "text/plain" }));
      a.download = "r.txt";
      document.body.append(a);
      a.click();
      a.remove();
      say(`The file of seed ${m.seed} is downloaded as r.txt (${m.bytes.length} bytes).`);
    }
  };
  worker.onerror = () => say("The checker could not start in this browser.");

  const add = (files) => {
    for (const file of files) {
      const item = document.createElement("li");
      item.tabIndex = 0;
      item.setAttribute("role", "option");
      item.setAttribute("aria-busy", "true");
      item.setAttribute("aria-label", file.name);
      const job = { file, item, result: null };
      item.addEventListener("click", () => select(job));
      item.addEventListener("keydown", (e) => {
        if (e.key === "Enter" || e.key === " ") e.preventDefault(), select(job);
      });
      verdicts.append(item);
      queue.push(jobs.push(job) - 1);
    }
    verdicts.setAttribute("role", "listbox");
    next();
  };
  $("files").addEventListener("change", (e) => {
    add([...e.target.files]);
    e.target.value = "";
  });
  // Dropped anywhere: the browser must not open the file in place of the page.
  document.addEventListener("dragover", (e) => {
    e.preventDefault();
    document.body.classList.add("dragging");
  });
  document.addEventListener("dragleave", (e) => {
    if (e.relatedTarget === null) document.body.classList.remove("dragging");
  });
  document.addEventListener("drop", (e) => {
    e.preventDefault();
    document.body.classList.remove("dragging");
    add([...e.dataTransfer.files]);
  });

  $("seed-form").addEventListener("submit", (e) => {
    e.preventDefault();
    const text = $("seed").value.trim();
    // As --print reads it: digits only, 0 to 65535.
    if (!/^[0-9]+$/.test(text) || Number(text) > 65535)
      return say(`invalid seed '${text}' (0 to 65535)`);
    if (!ready) return say("The checker is still loading.");
    worker.postMessage({ kind: "print", seed: Number(text) });
  });

  // The picture of a judged file, and its JSON.
  function select(job) {
    selected = job;
    for (const j of jobs) j.item.setAttribute("aria-selected", String(j === job));
    if (job.result === null) return;
    const v = job.result.verdict;
    $("view").hidden = false;
    $("view-name").textContent = job.file.name;
    $("json").textContent = v.json || "(no verdict)";
    let info = null;
    try {
      info = v.json ? JSON.parse(v.json) : null;
    } catch (e) {
      info = null;
    }
    drawStrip(info);
    drawDensity(job.result.density);
  }

  const el = (name, attrs, parent) => {
    const e = document.createElementNS(svgNS, name);
    for (const [k, x] of Object.entries(attrs)) e.setAttribute(k, String(x));
    if (parent) parent.append(e);
    return e;
  };
  const svg = (w, h, label) => el("svg", { viewBox: `0 0 ${w} ${h}`, role: "img", "aria-label": label });
  const colours = ["#1f77b4", "#ff7f0e", "#2ca02c", "#9467bd", "#8c564b", "#e377c2", "#17becf", "#bcbd22"];

  // A strip of the file's lines, first to last: each piece coloured by its run and labelled
  // with its seed and the run's lines; lines missing, changed and added marked where they
  // stand, and a cut end.
  function drawStrip(info) {
    const box = $("strip"), caption = $("strip-caption");
    box.textContent = "";
    if (info === null || !(info.file_lines > 0)) {
      caption.textContent = info === null ? "" : "The file has no lines to draw.";
      return;
    }
    const W = 1000, H = 118, top = 26, bar = 40, n = info.file_lines;
    const x = (line) => ((line - 1) / n) * W; // left edge of a line, from 1
    const s = svg(W, H, "The file's lines, first to last, by the run they come from");
    const tell = [];
    // The pieces of several runs in order, which piece_count counts; the others lie anywhere
    // in the file, or are the one run's, drawn whole below.
    const laid = info.piece_count > 0 ? info.pieces : [];
    let pieces = laid.map((p) => ({ ...p }));
    if (pieces.length === 0 && info.seed !== null && info.verdict !== "UNKNOWN")
      pieces = [{ file_line: 1, file_lines: n, seed: info.seed, run_line: 1, run_lines: info.run_lines }];
    el("rect", { x: 0, y: top, width: W, height: bar, fill: "#999", opacity: 0.35 }, s);
    const seeds = [...new Set(pieces.map((p) => p.seed))];
    for (const p of pieces) {
      const colour = colours[seeds.indexOf(p.seed) % colours.length];
      const x0 = x(p.file_line), w = Math.max(1, x(p.file_line + p.file_lines) - x0);
      const r = el("rect", { x: x0, y: top, width: w, height: bar, fill: colour }, s);
      const text = laid.length > 0
        ? `seed ${p.seed}, its lines ${p.run_line} to ${p.run_line + p.run_lines - 1}`
        : `seed ${p.seed}, its ${p.run_lines} lines`;
      el("title", {}, r).textContent = `the file's lines ${p.file_line} to ${p.file_line + p.file_lines - 1}: ${text}`;
      // The label from the piece's start, or, near the right end, up to its end.
      const right = x0 + 4 + text.length * 6 > W;
      if (w > 90)
        el("text", { x: right ? Math.min(W, x0 + w) - 4 : x0 + 4, y: top - 6,
                     "text-anchor": right ? "end" : "start" }, s).textContent = text;
      tell.push(text);
    }
    if (info.piece_count > laid.length)
      tell.push(`and ${info.piece_count - laid.length} more pieces`);
    // The marks: below the strip, each kind in its row.
    const marks = { missing: ["#d62728", "▲ missing"], changed: ["#e6a700", "■ changed"],
                    added: ["#7f7f7f", "▬ added"] };
    const kindOf = (d) => d.kind === "missing" ? "missing" : d.kind === "added" ? "added"
                        : d.kind === "ends" || d.kind === "cut_short" ? "cut" : "changed";
    const counted = {};
    for (const d of info.differences) {
      const k = kindOf(d);
      counted[k] = (counted[k] || 0) + 1;
      const at = x(Math.min(Math.max(d.file_line, 1), n + 1));
      const title = `${d.kind}: the file's line ${d.file_line}` +
                    (d.run_line > 0 ? `, the run's line ${d.run_line}` : "");
      let m;
      if (k === "cut") {
        m = el("path", { d: `M${W - 2} ${top - 4}l0 ${bar + 8}`, stroke: "#d62728", "stroke-width": 4,
                         "stroke-dasharray": "4 3" }, s);
      } else if (k === "missing") {
        m = el("path", { d: `M${at} ${top + bar + 2}l-5 10h10z`, fill: marks.missing[0] }, s);
      } else if (k === "added") {
        const w = Math.max(3, (d.file_lines / n) * W);
        m = el("rect", { x: at, y: top + bar + 16, width: w, height: 8, fill: marks.added[0] }, s);
      } else {
        const w = Math.max(3, (Math.max(d.file_lines, 1) / n) * W);
        m = el("rect", { x: at, y: top + bar + 30, width: w, height: 8, fill: marks.changed[0] }, s);
      }
      el("title", {}, m).textContent = title;
    }
    let lx = 0;
    for (const [k, [colour, label]] of Object.entries(marks)) {
      el("text", { x: lx, y: H - 2, fill: colour }, s).textContent = label;
      lx += 90;
    }
    el("text", { x: lx, y: H - 2, fill: "#d62728" }, s).textContent = "┆ cut end";
    el("text", { x: W - 4, y: H - 2, "text-anchor": "end" }, s).textContent = `${n} lines`;
    box.append(s);
    const counts = Object.entries(counted).map(([k, c]) => `${c} ${k}`).join(", ");
    caption.textContent = (tell.length ? "Pieces: " + tell.join("; ") + ". " : "No run's piece. ") +
      (info.difference_count > 0 ? `Marked: ${counts}` +
        (info.difference_count > info.differences.length ? `, of ${info.difference_count} differences.` : ".") : "");
  }

  // The density of the file's values in plot-samples' bins, against the law's: the count in a
  // bin over the values and the bin's width, at its geometric centre, on log-log axes.
  function drawDensity(d) {
    const box = $("density");
    box.textContent = "";
    if (d === null || d.values === 0) {
      box.textContent = "No line of the file holds one of the run's values.";
      return;
    }
    const W = 1000, H = 300, L = 50, B = 30, bins = d.counts.length;
    const law = (v) => 1 / (0.9 * v * v);
    const yLo = Math.log10(law(10) / 3), yHi = Math.log10(law(1) * 3);
    const px = (v) => L + (Math.log10(v) * (W - L - 10));
    const py = (y) => 10 + ((yHi - Math.log10(y)) / (yHi - yLo)) * (H - B - 10);
    const s = svg(W, H, "The density of the file's values against the law's");
    el("rect", { x: L, y: 10, width: W - L - 10, height: H - B - 10, fill: "none", stroke: "currentColor", opacity: 0.4 }, s);
    let path = "";
    for (let i = 0; i <= 100; i++) {
      const v = Math.pow(10, i / 100);
      path += `${i ? "L" : "M"}${px(v).toFixed(1)} ${py(law(v)).toFixed(1)}`;
    }
    el("path", { d: path, fill: "none", stroke: "#d62728", "stroke-width": 2 }, s);
    for (let b = 0; b < bins; b++) {
      const lo = Math.pow(10, b / bins), hi = Math.pow(10, (b + 1) / bins), c = d.counts[b];
      if (c === 0) continue;
      const y = c / d.values / (hi - lo), at = Math.sqrt(lo * hi);
      const dot = el("circle", { cx: px(at), cy: Math.min(H - B, Math.max(10, py(y))), r: 4, fill: "#1f77b4" }, s);
      el("title", {}, dot).textContent = `[${lo.toFixed(3)}, ${hi.toFixed(3)}): ${c} values`;
    }
    for (const v of [1, 2, 5, 10])
      el("text", { x: px(v), y: H - 10, "text-anchor": "middle" }, s).textContent = String(v);
    for (const y of [0.01, 0.1, 1])
      if (Math.log10(y) > yLo && Math.log10(y) < yHi)
        el("text", { x: L - 4, y: py(y) + 4, "text-anchor": "end" }, s).textContent = String(y);
    el("text", { x: W - 12, y: 26, "text-anchor": "end" }, s).textContent = `${d.values} values`;
    box.append(s);
  }
})();
