#pragma once
// PDF417 codeword bar-space patterns: kPdf417Clusters[k][value] is the
// pattern of `value` (0..928) in cluster 3k, 17 modules with the first one in
// bit 16 and a dark module as 1.

namespace qrmaker {

extern const unsigned kPdf417Clusters[3][929];

}  // namespace qrmaker
