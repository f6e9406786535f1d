#pragma once

namespace varkel {

// Whether this processor (and its system) runs the AVX-512 VBMI conversion.
bool vectorConversionRuns();
// convertPicture's row loop with AVX-512 VBMI: the rows whose colour numbers
// or emphasis changed since they were last converted (every row when
// `everyRow`) get their pixels from the renderer's pixelPlanes, 64 at a
// time. Only call it where vectorConversionRuns().
void convertChangedRowsVector(int depth, bool everyRow);

}  // namespace varkel
