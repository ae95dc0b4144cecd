// Reads PDF417 symbols from grey-scale PGM images (P5) with the WebAssembly
// reader of the zxing-wasm package installed in MODULES_DIR (the encoder
// tests' setup_zxing_wasm.sh), and reports what each symbol's macro control
// block says: segment index, segment count (known on the last segment) and
// file identification. The reader is handed its own .wasm file from that
// folder; any attempt to fetch something fails.
// Usage: node read_pdf417_macro.mjs MODULES_DIR image.pgm...
// Prints one JSON line per image: the file and every valid symbol found.
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { pathToFileURL } from "node:url";

const [modulesDir, ...images] = process.argv.slice(2);
globalThis.fetch = () => {
  throw new Error("the reader must not download anything");
};
const pkg = join(modulesDir, "node_modules", "zxing-wasm", "dist");
const reader = await import(pathToFileURL(join(pkg, "es", "reader", "index.js")).href);
await reader.prepareZXingModule({
  overrides: {
    wasmBinary: readFileSync(join(pkg, "reader", "zxing_reader.wasm")),
    locateFile: (path) => join(pkg, "reader", path),
  },
  fireImmediately: true,
});

function readPgm(file) {
  const buf = readFileSync(file);
  const fields = [];
  let pos = 0;
  while (fields.length < 4) {
    while (/\s/.test(String.fromCharCode(buf[pos]))) ++pos;
    const start = pos;
    while (!/\s/.test(String.fromCharCode(buf[pos]))) ++pos;
    fields.push(buf.toString("ascii", start, pos));
  }
  ++pos;
  if (fields[0] !== "P5") throw new Error(file + ": not a binary grey-scale image");
  const width = Number(fields[1]);
  const height = Number(fields[2]);
  const data = new Uint8ClampedArray(width * height * 4);
  for (let i = 0; i < width * height; ++i) {
    data.fill(buf[pos + i], 4 * i, 4 * i + 3);
    data[4 * i + 3] = 255;
  }
  return { width, height, data, colorSpace: "srgb" };
}

for (const file of images) {
  const results = await reader.readBarcodes(readPgm(file), {
    formats: ["PDF417"],
    tryHarder: true,
    maxNumberOfSymbols: 1,
  });
  const symbols = results
    .filter((r) => r.isValid)
    .map((r) => ({
      index: r.sequenceIndex,
      size: r.sequenceSize,
      id: r.sequenceId,
      bytes: Buffer.from(r.bytes).toString("hex"),
    }));
  console.log(JSON.stringify({ file, symbols }));
}
