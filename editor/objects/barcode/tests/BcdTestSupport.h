// Helpers shared by the barcode tests.
#pragma once

// Registers the two-dimensional encoder control (qrmaker.dll beside the
// tests) in the prefix, once per run; a failed registration fails the test.
void RegisterBcdEncoderControl();
