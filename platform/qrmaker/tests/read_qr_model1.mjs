// Reads QR Code Model 1 symbols from grey-scale PGM images (P5) with the
// WebAssembly reader of the zxing-wasm package installed in MODULES_DIR
// (setup_zxing_wasm.sh). The reader is handed its own .wasm file from that
// folder; any attempt to fetch something fails.
// Usage: node read_qr_model1.mjs MODULES_DIR image.pgm...
// Prints one JSON line per image: the file and every symbol found with its
// format, symbology identifier, version, level and bytes (hexadecimal).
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
    // Only the package's own files, never an address elsewhere.
    locateFile: (path) => join(pkg, "reader", path),
  },
  fireImmediately: true,
});

function readPgm(file) {
  const buf = readFileSync(file);
  // Header: "P5", width, height, maximum, each after white space.
  const fields = [];
  let pos = 0;
  while (fields.length < 4) {
    while (/\s/.test(String.fromCharCode(buf[pos]))) ++pos;
    let start = pos;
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
    formats: ["QRCodeModel1"],
    isPure: true,
    tryHarder: true,
    maxNumberOfSymbols: 1,
  });
  const symbols = results
    .filter((r) => r.isValid)
    .map((r) => ({
      format: r.format,
      symbologyIdentifier: r.symbologyIdentifier,
      version: r.version,
      ecLevel: r.ecLevel,
      bytes: Buffer.from(r.bytes).toString("hex"),
    }));
  console.log(JSON.stringify({ file, symbols }));
}
