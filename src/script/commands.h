// Every command handler of the script language; the compiler's recognition tables refer to them.
#pragma once

namespace plovane {

// clang-format off
// Colour commands (cmd_colour.cpp).
void compileInitialColor();       // AC
void compileBackground();         // BC
void compileBaseColor();          // BL
void compileAddColor();           // BU
void compileColorFilter();        // CC
void compileExtractColor();       // EX
void compileKeyLayer();           // ED
void compileFileColor();          // FC
void compileLimitLower();         // LB
void compileLightColor();         // LC
void compileLimitUpper();         // LL
void compileKeyLevel();           // RD
void compileThreshold();          // TH
void compileUniColor();           // UC
void compileWhiteLevel();         // WL

// Geometry and size commands (cmd_geometry.cpp).
void compileSize();               // S
void compileSizeForced();         // SF
void compileSwapSize();           // SE
void compileSetScale();           // SS
void compileResize();             // RS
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

// Distribution commands (cmd_distribution.cpp).
void compileDistribution();         // D
void compileDistributionInverse();  // ID
void compileDistributionOver();     // OD

// Value, gamma and output-setting commands (cmd_value.cpp).
void compileAspectFromSize();     // AA
void compileCloseGamma();         // AG
void compileInertAO();            // AO
void compileAspect();             // AR
void compileStoreAS();            // AS
void compileLayerDensity();       // CD
void compileFileGamma();          // FG
void compileStoreFS();            // FS
void compileStoreFW();            // FW
void compileGamma();              // G
void compileGeneratingMask();     // GM
void compileShear();              // IA
void compileStoreIM();            // IM
void compileMultiplyByLayer();    // MM
void compileFileMix();            // MR
void compileMaskByInverse();      // NM, RM
void compileOutputGamma();        // OG
void compileValueOM();            // OM
void compileMaskByInverseKeep();  // OW
void compileGammaPG();            // PG
void compileInertPL();            // PL
void compileMaskByLayer();        // PM
void compileQuantize();           // PQ
void compileInertPR();            // PR
void compileQuantDither();        // QD
void compileQuantDitherR();       // QDR
void compileQuantDitherG();       // QDG
void compileQuantDitherB();       // QDB
void compileQuantLevels();        // QL
void compileQuantLevelsR();       // QLR
void compileQuantLevelsG();       // QLG
void compileQuantLevelsB();       // QLB

// Image file commands (cmd_image_file.cpp).
void compileReferenceImage();     // RI
void compileBaseFromInput();      // FB
void compileInputLayer();         // FI
void compileLimitToInput();       // FL
void compileTestImage();          // TE
void compileFileExtra();          // FE
void compileImageAF();            // AF
void compileImageAL();            // AL
void compileImageBP();            // BP
void compileImageML();            // ML
void compileImageOS();            // OS
void compileFileAssign();         // FA

// clang-format on

}  // namespace plovane
