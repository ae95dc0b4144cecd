// Reads PDF417 symbols from grey-scale PGM images (P5) with the WebAssembly
// reader of the zxing-wasm package installed in MODULES_DIR (the encoder
// tests' setup_zxing_wasm.sh), and reports what each symbol's macro control
// block says: segment index, segment count (known on the last segment) and
// file identification. The reader is handed its own .wasm file from that
// folder; any attempt to fetch something fails.
// Usage: node read_pdf417_macro.mjs MODULES_DIR image.pgm...
// Prints one JSON line per image: the file and every valid symbol found.
import { openReader, readPgm } from "../../../../platform/qrmaker/tests/zxing_wasm_reader.mjs";

const [modulesDir, ...images] = process.argv.slice(2);
const reader = await openReader(modulesDir);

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
