// Every command handler of the script language; the compiler's recognition tables refer to them.
#pragma once

namespace plovane {

// clang-format off
// Grouped by family: the handlers of script/cmd_<family>.cpp, whose operations run in
// engine/ops_<family>.cpp (engine/op_table.def lists them by the same families).

// Colour commands (cmd_colour.cpp).
void compileLightColor();         // LC
void compileAddColor();           // BU
void compileBaseColor();          // BL
void compileBackground();         // BC
void compileColorFilter();        // CC
void compileUniColor();           // UC
void compileWhiteLevel();         // WL
void compileLimitUpper();         // LL
void compileLimitLower();         // LB
void compileThreshold();          // TH
void compileExtractColor();       // EX
void compileKeyLayer();           // ED
void compileKeyLevel();           // RD
void compileInitialColor();       // AC  (no operation)
void compileFileColor();          // FC  (no operation)

// Layer commands (cmd_layer.cpp).
void compileBlockOpen();          // {
void compileBlockClose();         // }
void compileLayerDensity();       // CD
void compileMultiplyByLayer();    // MM
void compileMaskByLayer();        // PM
void compileMaskByInverse();      // NM, RM
void compileMaskByInverseKeep();  // OW

// Geometry commands (cmd_geometry.cpp).
void compileSize();               // S   (no operation)
void compileSizeForced();         // SF  (no operation)
void compileSwapSize();           // SE  (no operation)
void compileSetScale();           // SS
void compileResize();             // RS  (no operation)
void compileCentre();             // C
void compileLightPosition();      // LP
void compileFrame();              // CF
void compileFrameX();             // CFX
void compileFrameY();             // CFY
void compileScaleBy();            // M
void compileFitImage();           // AM
void compileFitImageX();          // AMX
void compileFitImageY();          // AMY
void compileRotate();             // R
void compileMirrorX();            // RX
void compileMirrorY();            // RY
void compileAspectFromSize();     // AA
void compileAspect();             // AR
void compileShear();              // IA
void compileStoreAS();            // AS

// Distribution commands (cmd_distribution.cpp).
void compileDistribution();         // D
void compileDistributionInverse();  // ID
void compileDistributionOver();     // OD

// Gamma commands (cmd_gamma.cpp).
void compileGamma();              // G
void compileCloseGamma();         // AG
void compileFileGamma();          // FG
void compileFileMix();            // MR
void compileOutputGamma();        // OG  (no operation)
void compileGammaPG();            // PG  (no operation): the gamma of the output table

// Output commands (cmd_output.cpp).
void compileQuantize();           // PQ
void compileValueOM();            // OM  (no operation, as all below): error diffusion's strength
void compileQuantDither();        // QD
void compileQuantDitherR();       // QDR
void compileQuantDitherG();       // QDG
void compileQuantDitherB();       // QDB
void compileQuantLevels();        // QL
void compileQuantLevelsR();       // QLR
void compileQuantLevelsG();       // QLG
void compileQuantLevelsB();       // QLB
void compileGeneratingMask();     // GM
// AO reads a number and prints it; PL and PR read one and print its whole part after their echo
// ("L ", "R "). None of them has any other effect.
void compileUnusedNumber();       // AO
template <char echo> void compileUnusedWholeNumber();
extern template void compileUnusedWholeNumber<'L'>();  // PL
extern template void compileUnusedWholeNumber<'R'>();  // PR

// Image file commands (cmd_image_file.cpp).
void compileBaseFromInput();      // FB
void compileInputLayer();         // FI
void compileLimitToInput();       // FL
void compileStoreFS();            // FS
void compileStoreIM();            // IM
void compileStoreFW();            // FW
void compileReferenceImage();     // RI  (no operation, as all below)
void compileTestImage();          // TE
void compileFileExtra();          // FE
// AF, AL, BP, ML and OS work on an image held in memory, which this program has not: each reads
// its parameters (AF, AL none; BP two numbers; ML a colour value; OS an optional number) and ends
// the run, naming the reference image that RI set.
template <char echo> void compileRefusedImage();
extern template void compileRefusedImage<'F'>();  // AF
extern template void compileRefusedImage<'L'>();  // AL
void compileRefusedImageTwoNumbers();      // BP
void compileRefusedImageLevel();           // ML
void compileRefusedImageOptionalNumber();  // OS
void compileFileAssign();         // FA

// clang-format on

}  // namespace plovane
