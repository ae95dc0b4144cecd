/*
 * Turns one request into a symbol: checks which joint symbol is asked for, copies the fields that
 * matter into the option struct of the chosen symbology and calls its encoder. The output is
 * cleared first, so a request refused here leaves it empty. Level ranges of QR and PDF417 are
 * checked in those encoders.
 */
#include "platform/qrmaker/core/Encoder.h"

#include "platform/qrmaker/core/DataMatrixEncoder.h"
#include "platform/qrmaker/core/Pdf417Encoder.h"
#include "platform/qrmaker/core/QrEncoder.h"

namespace qrmaker {

bool Encode(const EncodeRequest& r, Symbol& out) {
  out.Clear();
  JointOptions joint;
  joint.count = r.count;
  // Requests count symbols from 1, encoders from 0: symbol 3 of 3 becomes index 2.
  joint.index = r.index - 1;
  if (joint.count < 1 || joint.index < 0 || joint.index >= joint.count) return false;
  const unsigned char* data = r.data.empty() ? nullptr : r.data.data();
  switch (r.symbology) {
    case kSymbologyQr: {
      if (r.qrModel < 1 || r.qrModel > 3) return false;
      QrOptions o;
      o.model = static_cast<QrModel>(r.qrModel);
      o.level = r.qrLevel;
      o.version = r.qrVersion;
      o.joint = joint;
      return EncodeQr(data, r.data.size(), o, out);
    }
    case kSymbologyDataMatrix: {
      DataMatrixOptions o;
      o.shape = static_cast<DataMatrixShape>(r.dmShape);
      o.joint = joint;
      return EncodeDataMatrix(data, r.data.size(), o, out);
    }
    case kSymbologyPdf417: {
      Pdf417Options o;
      o.truncated = r.pdfType == 2;
      o.level = r.pdfLevel;
      o.columns = r.pdfColumns;
      o.rows = r.pdfRows;
      o.aspect = r.pdfAspect;
      o.joint = joint;
      return EncodePdf417(data, r.data.size(), o, out);
    }
    default:
      return false;
  }
}

}  // namespace qrmaker
