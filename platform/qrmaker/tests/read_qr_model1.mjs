// Reads QR Code Model 1 symbols from grey-scale PGM images (P5) with the
// WebAssembly reader of the zxing-wasm package installed in MODULES_DIR
// (setup_zxing_wasm.sh). The reader is handed its own .wasm file from that
// folder; any attempt to fetch something fails.
// Usage: node read_qr_model1.mjs MODULES_DIR image.pgm...
// Prints one JSON line per image: the file and every symbol found with its
// format, symbology identifier, version, level and bytes (hexadecimal).
import { openReader, readPgm } from "./zxing_wasm_reader.mjs";

const [modulesDir, ...images] = process.argv.slice(2);
const reader = await openReader(modulesDir);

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
