// The search index of the manual, written by tools/manual.py.
window.plovaneSearch = [
{
"kind": "section",
"title": "Pictures written",
"page": "Input pictures",
"text": "Every picture the program writes is an uncompressed BMP of 24 bits per pixel: the 14-byte file header (BM), a 40-byte information header, and the rows from the …",
"href": "bmp-files.html#written",
"body": "every picture the program writes is an uncompressed bmp of 24 bits per pixel: the 14-byte file header (bm), a 40-byte information header, and the rows from the bottom of the picture up, three bytes per pixel in the order blue, green, red, each row filled with zero bytes to a multiple of 4 bytes. a picture of w × h pixels is 54 + h × (3w rounded up to a multiple of 4) bytes. any viewer reads it. a converted picture has the input's width and height, and is written in this form whatever the input's depth or compression: run-length, 16-bit, bit-field and 32-bit inputs all become 24 bits with a 40-byte header and the pixels at byte 54. only an os/2 input (12-byte header) keeps its 12-byte form, with 24 bits per pixel (data at byte 26). the reserved words of the input's file header are kept; the resolution fields are 0. an input stored top row first (a negative height) is written top row first too."
},
{
"kind": "section",
"title": "PNG and JPEG",
"page": "Input pictures",
"text": "An input picture may also be a PNG or a JPEG file. A name ending in .png, .jpg or .jpeg, in any case (photo.Jpg, Photo.PnG), marks an input picture as .bmp and …",
"href": "bmp-files.html#png-jpeg",
"body": "an input picture may also be a png or a jpeg file. a name ending in .png, .jpg or .jpeg, in any case (photo.jpg, photo.png), marks an input picture as .bmp and .bmp do; the file's first bytes then decide how it is read, not its name: a png named photo.bmp is read as a png, and a file that is none of the three formats gets the bmp reader's errcode=1 or 2. png: every colour type (grey, grey with alpha, rgb, rgb with alpha, palette), every bit depth from 1 to 16, palettes and colours made transparent by a trns chunk, and interlaced (adam7) files. the console shows size(w,h)b-bit png with the bits of one pixel in the file (24 for rgb at 8 bits, 48 at 16 bits, 4 for a 16-colour palette), and png type where a bmp shows the kind of its header. jpeg: baseline and progressive, greyscale and colour, decoded as libjpeg-turbo decodes them by default (its accurate dct and smooth upsampling). a photo whose exif orientation says it is turned or mirrored is converted upright, as photo viewers show it; the converted picture then has its width and height swapped where the orientation turns it a quarter. cmyk files are refused (errcode=52). the console shows 24-bit jpeg (8-bit jpeg for greyscale) and jpeg type. the pixels reach the script as a bmp's do: an 8-bit png gives exactly the picture that the same pixels give as a 24-bit bmp (or, with alpha, as a 32-bit bmp, whose fourth byte is the opacity). a 16-bit png keeps its precision: each channel is its value divided by 257, on the same 0 to 255 scale, with its fraction, so a 16-bit master keeps its smooth ramps through the script. colour profiles (iccp, srgb, gama, chrm and the profiles of a jpeg) are not applied: the stored values are used as they are. the converted copy is a 24-bit bmp with the 40-byte header. since these formats store the top row first and the program works from the bottom row up, the picture is decoded whole before the first row. its decoded form may take at most 1 gib (4 bytes a pixel, 8 at 16 bits: about 268 million pixels); a larger one is refused before any memory is taken for it (errcode=41 or 51), and so is a png whose header claims more pixels than its compressed data could ever hold (errcode=42: deflate packs at most 1032 bytes into one). a file the decoder cannot read (damaged, or cut short) is refused with the decoder's reason on the line \"cannot decode the picture : reason\", and no picture is written. a png is refused (errcode=40) when the checksum of one of its critical chunks (ihdr, plte, idat, iend) is wrong, when it has no image data, or when its signature is damaged (a line-end conversion, a changed byte); an ancillary chunk with a wrong checksum is skipped. the profile and exif that a conversion's png, jpeg or webp carries on are described under png, jpeg and webp output."
},
{
"kind": "section",
"title": "Pictures read",
"page": "Input pictures",
"text": "The program reads BMP files with these information headers: Information header Size Colour table entries Pixels OS/2 (OS/2 Type) 12 bytes 3 bytes (blue, green, …",
"href": "bmp-files.html#read",
"body": "the program reads bmp files with these information headers: information header size colour table entries pixels os/2 (os/2 type) 12 bytes 3 bytes (blue, green, red) 1, 2, 4, 8, 24 and 32 bits, uncompressed; width and height as 16-bit values windows 3.0 (win 3.0 type) 40 bytes 4 bytes every form of the table below; the masks of compression 3 and 6 follow the header windows 3.0 with masks (win 3.0 type) 52 or 56 bytes 4 bytes as 40 bytes, with the masks inside the header: red, green and blue, and alpha in the 56-byte one windows 95 (win 95 type) 108 bytes 4 bytes as 40 bytes, with the masks (the alpha mask included) taken from the header windows 98 (win 98 type) 124 bytes 4 bytes as 108 bytes the kind in parentheses is the line the console shows for it in conversion mode. the forms of the pixels, by bits per pixel and compression: bits per pixel compression pixels 1, 2, 4, 8 0 (none) indices into the colour table 8 1 (run-length, 8 bits) a stream of runs of colour table indices, see below 4 2 (run-length, 4 bits) as compression 1, two indices a byte 16 0 5-5-5: five bits each of red, green and blue, the top bit unused 16 3 or 6 three masks, red, green, blue (3), or four with alpha (6) 24 0 the bytes blue, green, red 32 0 the bytes blue, green, red and a fourth byte (see opacity) 32 3 or 6 three masks (3), or four with alpha (6) compression: a 40-, 52- or 56-byte header with a compression other than 0, 1, 2, 3 and 6 is refused (errcode=10), and one that does not fit the depth (run-length 8 at a depth other than 8, say) too (errcode=24). a 108- or 124-byte header with a compression other than these is read as uncompressed. the 12-byte form has no compression field: its pixels are uncompressed. masks: a mask picks the bits of a channel out of a 16- or 32-bit pixel. red, green and blue each need a mask of one run of bits that shares no bit with another mask and, at 16 bits, lies inside the pixel; the alpha mask may be 0 (no alpha). each channel is scaled to 0 to 255 by repeating its bits from the top (5 bits v give v × 8 + v / 4, so 31 gives 255); of a channel wider than 8 bits the top 8 are kept. a 52-, 56-, 108- or 124-byte header with compression 0 leaves its masks unused: its pixels have the layouts of compression 0 above. run-length streams hold, row after row from the bottom up, runs of one index (a count and the index), runs of indices written out (padded to an even number of bytes), end of line, end of picture, and a delta that moves the place right and up. the pixels the stream skips (by a delta, an end of line or an end of picture) have colour table entry 0 and opacity 0. a stream that ends before its end-of-picture mark, between two commands, ends the picture there. the whole stream is checked once before anything is written: a run or delta past the end of its row or of the picture, and a command cut off by the end of the file, are refused, and so is a run-length picture stored top row first. a row ends where its pixels, rounded up to a whole number of 4-byte words, end; the pixels of a run past the picture's width are dropped. colour table: as many entries as the depth needs (2, 4, 16, 256); when the file has room for fewer, the program prints \" (shortened palette table) \" and the missing entries are black, with opacity 0. 16-, 24- and 32-bit files have no table. colour space: a 108- or 124-byte header may name srgb, a calibrated colour space (type 0, with its end points and gammas), the system's colour space (win), or a profile linked (link) or embedded (mbed). the colours are taken as stored: end points, gammas and profiles are not applied. any other type is refused (errcode=20 to 23). rows: bottom row first (a positive height) or top row first (a negative height). planes must be 1."
},
{
"kind": "section",
"title": "Opacity",
"page": "Input pictures",
"text": "Each input pixel also has an opacity, 0 to 255, which weights the layer FI makes (and the limit of FL): at 0 the pixel is transparent, and FI adds nothing for …",
"href": "bmp-files.html#opacity",
"body": "each input pixel also has an opacity, 0 to 255, which weights the layer fi makes (and the limit of fl): at 0 the pixel is transparent, and fi adds nothing for it. the program decides once per file, before the first row, where the opacity comes from: 24-bit pixels, 16- and 32-bit pixels with masks but an alpha mask of 0 (or none, as with compression 3 after a 40-byte header), 16-bit pixels without masks, and the colour tables after a 12- or 40-byte header are opaque (255). 32-bit pixels without masks (compression 0): when the fourth byte of every pixel is 0, as most programs write them, every pixel is opaque; when any of those bytes is not 0, the fourth byte is the opacity of its pixel. the colour table after a 108- or 124-byte header: the same rule over the fourth bytes of the entries read. an alpha mask that is not 0 (compression 6, or compression 3 after a 108- or 124-byte header): the opacity is read through the mask as given, 0 included. pixels a run-length stream skips have opacity 0. this run-length input, bands-rle8.bmp (320 × 200 pixels, 8 bits, compression 1), holds eight bands of colour. its stream skips a rectangle in the middle with deltas and ends 30 rows below the top; converted over a light background, the skipped pixels show the background: ' run: plovane rle.txt bands-rle8.bmp ' a run-length input whose stream skips a rectangle and its top 30 rows: those pixels have ' opacity 0, so fi adds nothing there and the background shows. bc 235,235,225 fi open in the playground"
},
{
"kind": "section",
"title": "Length",
"page": "Input pictures",
"text": "A file must hold at least its first stored row of pixels (the first row in the file, the bottom one unless the picture is stored top row first); otherwise it …",
"href": "bmp-files.html#length",
"body": "a file must hold at least its first stored row of pixels (the first row in the file, the bottom one unless the picture is stored top row first); otherwise it is refused with errcode=-2, before anything is written, so that a tiny file cannot claim a huge picture. a run-length file has no fixed row size: instead its stream must hold at least one byte per 128 pixels of width and one per 64 rows. when the script makes a new picture of the input's size (it asks for no input picture), the rest of the rows need not be in the file. a converted file that ends later is converted up to the first row it does not hold in full, whose missing bytes read as 255 (white in a 24-bit file); there the conversion stops and the program ends with exit code 1, without a message. the picture written holds the rows converted so far, though its header announces the whole size. a run-length stream that ends early is not an error: the pixels it does not reach are skipped pixels."
},
{
"kind": "section",
"title": "ErrCode numbers",
"page": "Input pictures",
"text": "When an input picture cannot be used, the program prints ErrCode=n and ends with exit code 1, before it writes anything. ErrCode Meaning Fix -1 The file cannot …",
"href": "bmp-files.html#errcodes",
"body": "when an input picture cannot be used, the program prints errcode=n and ends with exit code 1, before it writes anything. errcode meaning fix -1 the file cannot be opened, or is no regular file (a folder, a pipe); \"cannot open rd file\" comes before it. check the name. -2 the file ends before its pixel data, or does not hold its first stored row, or its run-length stream is too short for the picture's size (see length); or the file cannot be read again from its pixel data. the file is cut short: copy it again. 1 the first byte is not b: not a bmp file (nor a png or jpeg). convert the picture to png or bmp first. 2 the second byte is not m: not a bmp file of this kind. as for 1. 5 the file ends within its 14-byte file header or the header-size field. the file is cut short. 6 the information header has a size other than 12, 40, 52, 56, 108 or 124 bytes, such as the 16- and 64-byte headers of os/2 2.x (\"cannot treat xxxx-type bmp.\" names it in hexadecimal). save the picture as a windows bmp of 24 bits. 10 a 40-, 52- or 56-byte header with a compression other than 0, 1, 2, 3 and 6 (jpeg or png inside the bmp, for example). save the picture uncompressed, 24 bits. 11 the file ends within a 40-, 52-, 56-, 108- or 124-byte header, or within the masks after a 40-byte header. the file is cut short. 13 the number of planes is not 1. the file is damaged. 14 the file ends within a 12-byte header. the file is cut short. 15 the bits per pixel are not 1, 2, 4, 8, 16, 24 or 32, or are 16 in the 12-byte form. save the picture with 24 bits per pixel. 20, 21, 22, 23 the colour-space type of a 108- or 124-byte header is none of those read (see colour space above): its first, second, third or fourth byte differs from bgrs, the bytes of srgb. save the picture as srgb, or in the 40-byte form (bmp3: with imagemagick). 24 compression and depth do not fit: compression 1 not at 8 bits, 2 not at 4, 3 or 6 not at 16 or 32. the file is damaged or wrongly written: save it again, uncompressed. 25 a run-length picture stored top row first (a negative height). save it bottom row first, or uncompressed. 26 a run or a delta of the run-length stream goes past the end of its row or of the picture. the file is damaged: save it again. 28 the run-length stream ends inside a run or an escape. the file is cut short. 29 the red, green or blue mask is 0. the file is damaged: save it again, 24 bits. 30 a mask whose bits are not in one run. as for 29. 31 two masks share bits. as for 29. 32 a mask of a 16-bit file has bits beyond the 16 bits of a pixel. as for 29. 40 | the png decoder refused the file: it is damaged or cut short (\"cannot decode the picture\" gives the decoder's reason). | save the picture again. | 41 | the decoded png, with the decoder's own buffers, would take more than 1 gib. | make the picture smaller. | 42 | the png's header claims more pixels than its compressed data could hold. | the file is cut short or forged. | 49 | the memory for the decoded picture could not be had. | close other programs, or make the picture smaller. | 50 | the jpeg decoder refused the file, or had to patch over damaged or missing data (a file cut short). | save the picture again. | 51 | the decoded jpeg, with the decoder's own buffers (a progressive jpeg keeps every coefficient, 2 bytes a sample), would take more than 1 gib. | make the picture smaller, or save it as a baseline jpeg. | 52 | a cmyk (or ycck) jpeg: its colours would need a colour profile. | save it as an rgb jpeg or as png. | 53 | the jpeg's header claims more 8 × 8 blocks than its data could code (at least one bit a block). | the file is cut short or forged. | 54 | a progressive jpeg with more than 256 scans, or whose scans would walk its blocks more than 64 times: no picture needs that many, and each one costs time. | the file is forged; save the picture again. | 55 | the render was cancelled while the picture was decoded (from a program that uses plovane as a library). | | the number 27 is not used."
},
{
"kind": "command",
"title": "{ }",
"page": "Blocks and layers",
"text": "a block: one layer of the enclosing level",
"href": "cmd-blocks.html#cmd-block",
"body": "{ commands } — up to 15 blocks inside each other. a block is a group of commands that draws one layer of the level around it. it starts as a copy of that level (its centre, unit of length, light position, base colour, gamma, aspect and shear) but with nothing drawn yet; transforms inside it stay inside it. at } what the block drew becomes the pending layer of the enclosing level, measured against its base colour, and the commands after the } can weight, mask or key it like a light. see blocks. ' each block is one layer of the level around it, with its own centre and light. s 320,200 bc 10,10,30 { c -20%,0 lc 255,80,80 d g2c,12% } { c 20%,0 lc 80,80,255 d g2c,12% } open in the playground the commands below use the pending layer (the last light or the block just closed, with its weight) against the level (what has been gathered so far). the pending layer's weight is the value of its distributions at the pixel: 1 where a mask is full, 0 outside it."
},
{
"kind": "command",
"title": "MM",
"page": "Blocks and layers",
"text": "multiply by the pending layer",
"href": "cmd-blocks.html#cmd-MM",
"body": "mm — no parameters. multiplies the level's colour channel by channel by the pending layer's colour ÷ 255 (a filter whose colour varies from pixel to pixel), then drops the layer. ' mm multiplies the level by the pending layer's colour: bands faded by an orange glow. s 320,200 lc 255,255,255 d g2vp,1%,8% lc 255,160,60 d g2c,15% mm open in the playground"
},
{
"kind": "command",
"title": "PM",
"page": "Blocks and layers",
"text": "mask by the layer",
"href": "cmd-blocks.html#cmd-PM",
"body": "pm — no parameters. multiplies what the level has gathered by the pending layer's weight, then drops the layer: the level remains only where the layer is. ' pm keeps the level only where the pending layer weighs: bands inside a disc. s 320,200 lc 255,255,255 d g2vp,1%,8% lc 0,0,0 d m8c,20%,1% pm open in the playground"
},
{
"kind": "command",
"title": "NM",
"page": "Blocks and layers",
"text": "mask by the inverse of the layer",
"href": "cmd-blocks.html#cmd-NM",
"body": "nm or rm — no parameters; the two are the same command. multiplies what the level has gathered by one minus the pending layer's weight, then drops the layer: the layer's shape is cut out of the level. ' nm cuts the pending layer's shape out of the level: a glow with a hole. s 320,200 bc 5,5,5 lc 255,140,60 d g2c,30% lc 0,0,0 d m8c,10%,0.5% nm open in the playground"
},
{
"kind": "command",
"title": "OW",
"page": "Blocks and layers",
"text": "paint the layer over",
"href": "cmd-blocks.html#cmd-OW",
"body": "ow — no parameters. fades what the level has gathered by one minus the pending layer's weight and keeps the layer: when it is added, it covers what lay below it instead of adding to it. od does the same in one step for a distribution. ' ow clears the level under the pending layer and keeps the layer: paint over. s 320,200 lc 255,100,0 d g2c,40% lc 40,80,255 d m8c,15%,1% ow open in the playground"
},
{
"kind": "section",
"title": "Colour commands",
"page": "Colour commands",
"text": "A colour K is written as three numbers r,g,b from 0 to 255, as three percentages (100%,50%,0%, where 100% is 255), or as #RRGGBB in hexadecimal (#FF8000, also …",
"href": "cmd-colour.html",
"body": "a colour k is written as three numbers r,g,b from 0 to 255, as three percentages (100%,50%,0%, where 100% is 255), or as #rrggbb in hexadecimal (#ff8000, also # ff 80 00). colours are written as they look on the screen; the program turns them into linear light with the block's gamma (1.8 unless g changed it) and echoes the linear values: bc 20,10,50 is echoed as bc 2.60989,0.749494,13.5804. see gammas. only ac and fc take their colour as written. the level below is the current block (or the whole picture at the top level); its colour is what the lights and layers of the block have made so far, on top of its base colour. most colour commands first add the pending light (the layer of the last lc, weighted by its distributions) to the level; see lights and layers. every command of this page echoes its name and the colour values it stored, ,-separated."
},
{
"kind": "section",
"title": "Background and base",
"page": "Colour commands",
"text": "",
"href": "cmd-colour.html#background-and-base",
"body": ""
},
{
"kind": "command",
"title": "BC K",
"page": "Colour commands",
"text": "background colour",
"href": "cmd-colour.html#cmd-BC",
"body": "bc k. default: black. sets the background of the picture: every pixel starts from it, and lights are measured from it (it also becomes the top level's base colour). write it at the top level, normally first: a bc inside a block stops the rest of the script for every pixel. ' a plain background: the whole picture is this colour. s 320,200 bc 20,10,50 open in the playground"
},
{
"kind": "command",
"title": "BL K",
"page": "Colour commands",
"text": "base colour of the level",
"href": "cmd-colour.html#cmd-BL",
"body": "bl k. sets the base colour of the level: the colour from which later lights are measured and which counts as empty in a block. a light of colour k moves the level's colour from the base toward k; with a base of black it adds k instead. at the top level the picture still starts from the background. nothing is added to the level. ' left: the light mixes toward its colour. right: bl 0,0,0 makes it add to the background. s 320,200 bc 60,60,140 { lp -25%,0 lc 255,160,0 d g2c,12% } { bl 0,0,0 lp 25%,0 lc 255,160,0 d g2c,12% } open in the playground"
},
{
"kind": "command",
"title": "BU K",
"page": "Colour commands",
"text": "add a colour",
"href": "cmd-colour.html#cmd-BU",
"body": "bu k. adds the pending light to the level and then adds k to the level's colour everywhere. bu 0,0,0 only adds the pending light: a way to end a light before a block closes or before a key. ' bu adds a colour everywhere, after the glow is committed. s 320,200 bc 10,10,30 lc 255,200,120 d g2c,15% bu 0,40,0 open in the playground"
},
{
"kind": "section",
"title": "Filters and limits",
"page": "Colour commands",
"text": "",
"href": "cmd-colour.html#filters-and-limits",
"body": ""
},
{
"kind": "command",
"title": "CC K",
"page": "Colour commands",
"text": "colour filter: tints the picture",
"href": "cmd-colour.html#cmd-CC",
"body": "cc k. multiplies the level's colour channel by channel by k ÷ 255: white leaves it unchanged, black makes it black. a pale colour tints the picture: after fi, cc 255,215,170 gives a photo a warm tint (the example tint.txt under fi). ' cc filters the whole level: white light through an orange filter. s 320,200 bc 180,180,180 lc 255,255,255 d g2c,15% cc 255,140,40 open in the playground"
},
{
"kind": "command",
"title": "UC K",
"page": "Colour commands",
"text": "one colour in shades",
"href": "cmd-colour.html#cmd-UC",
"body": "uc k. replaces the level's colour, with the pending light's colour, by k times its grey value (the mean of red, green and blue ÷ 255): a picture in shades of one colour. ' uc turns two coloured lights into one tint of the given colour. s 320,200 lc 255,0,0 lp -15%,0 d g2c,12% lc 0,0,255 lp 15%,0 d g2c,12% uc 255,210,150 open in the playground"
},
{
"kind": "command",
"title": "WL K",
"page": "Colour commands",
"text": "white level",
"href": "cmd-colour.html#cmd-WL",
"body": "wl k. stretches the level's colour so that k becomes white (each channel times 255 ÷ k); at the top level the background is stretched too. a channel of 0 in k is left unchanged. ' wl 128,128,128 stretches the level so that its grey becomes white. s 320,200 bc 30,30,30 lc 128,128,128 d g2c,20% wl 128,128,128 open in the playground"
},
{
"kind": "command",
"title": "LL K",
"page": "Colour commands",
"text": "upper limit of the colour",
"href": "cmd-colour.html#cmd-LL",
"body": "ll k. limits the level's colour to at most k in each channel. ' ll limits the level's colour from above: the glow's top is cut to a plateau. s 320,200 bc 10,10,30 lc 255,255,255 d g2c,25% ll 255,140,60 open in the playground"
},
{
"kind": "command",
"title": "LB K",
"page": "Colour commands",
"text": "lower limit of the colour",
"href": "cmd-colour.html#cmd-LB",
"body": "lb k. limits the level's colour to at least k in each channel. ' lb limits the level's colour from below: the dark surroundings become violet. s 320,200 lc 255,200,120 d g2c,15% lb 60,20,90 open in the playground"
},
{
"kind": "command",
"title": "TH K",
"page": "Colour commands",
"text": "threshold",
"href": "cmd-colour.html#cmd-TH",
"body": "th k (also written th). keeps what the level has gathered only where it has moved away from its base at least as far as k in every channel; elsewhere the level falls back to its base. ' th keeps the level only where it reaches the given colour in every channel. s 320,200 bc 0,0,0 lc 255,220,160 d g2c,25% th 128,128,128 open in the playground"
},
{
"kind": "command",
"title": "EX K",
"page": "Colour commands",
"text": "extract a colour",
"href": "cmd-colour.html#cmd-EX",
"body": "ex k (also written ex). keeps, of the colour the level has gathered, only its share in the direction of k (as seen from the base): ex 0,255,0 keeps the green in yellow and cyan and drops the rest. a k within 0.1 of the base only adds the pending light. ' ex keeps only the share of the given colour: the green in yellow and cyan. s 320,200 lc 255,255,0 lp -12%,0 d g2c,14% lc 0,255,255 lp 12%,0 d g2c,14% ex 0,255,0 open in the playground"
},
{
"kind": "section",
"title": "Colour keys",
"page": "Colour commands",
"text": "",
"href": "cmd-colour.html#colour-keys",
"body": ""
},
{
"kind": "command",
"title": "ED K,t",
"page": "Colour commands",
"text": "key the pending layer",
"href": "cmd-colour.html#cmd-ED",
"body": "ed k,t — t a tolerance on the 0 to 255 scale of linear light (not converted by the gamma; % means a percentage of 255). keeps the pending light only where its colour is within t of k in every channel, and removes it elsewhere. echo: the linear colour and t. ' ed keeps the layer only where its colour is within 20 of the given grey: a ring. s 320,200 bc 0,0,0 lc 255,255,255 d g2c,25% ed 128,128,128,20 open in the playground"
},
{
"kind": "command",
"title": "RD K,t",
"page": "Colour commands",
"text": "key the level",
"href": "cmd-colour.html#cmd-RD",
"body": "rd k,t — as ed. where the level's colour is within t of k in every channel, empties the level (it falls back to its base, at the top level to the background); elsewhere removes the pending light. add the light first (bu 0,0,0) to key what it drew. in conversion mode this keys out a colour of the input picture. ' rd empties the level where its colour is within 30 of the given grey. s 320,200 bc 0,0,0 lc 255,220,160 d g2c,25% bu 0,0,0 rd 128,128,128,30 open in the playground"
},
{
"kind": "section",
"title": "Input colour of new pixels",
"page": "Colour commands",
"text": "",
"href": "cmd-colour.html#input-colour-of-new-pixels",
"body": ""
},
{
"kind": "command",
"title": "AC K",
"page": "Colour commands",
"text": "input colour of new pixels",
"href": "cmd-colour.html#cmd-AC",
"body": "ac k — taken as written, without gamma conversion. makes k the input colour of every pixel of a new picture: the colour that fi, fb and fl read where a converted picture would give its own pixel. without ac (or fc) that colour is transparent black, and fi adds nothing. it has no effect in conversion mode, where the input picture gives the colour. echo: ac k. ' ac gives every new pixel an input colour, which fi lays down as a layer. s 320,200 ac 40,80,160 fi lc 255,230,180 d g2c,12% open in the playground"
},
{
"kind": "command",
"title": "FC [n] K",
"page": "Colour commands",
"text": "input colour of new pixels",
"href": "cmd-colour.html#cmd-FC",
"body": "fc [n] k — n an image number; k taken as written. forms: fc r,g,b, fc n (r,g,b), fc n #rrggbb, fc n,r,g,b. with no number or the number 0, the same as ac. a number of 1 or more names an image held in memory, which this program does not provide (\"multi on-memory image unsupported. (fc n)\"); a negative number changes nothing. the four-number form cannot tell a number from a colour and prints the warning \"cannot assure parameter number (3 or 4).\" before it goes on. echo: fc, the number when it is 1 or more, then the colour. ' fc 0 (r,g,b) sets the same input colour as ac. s 320,200 fc 0 (160,60,40) fi lc 255,230,180 d g2c,12% open in the playground"
},
{
"kind": "section",
"title": "Size and geometry commands",
"page": "Size and geometry commands",
"text": "These commands set the size of the picture, move the centre of a block, scale, turn, mirror and tile what a block draws, and change how distributions measure …",
"href": "cmd-geometry.html",
"body": "these commands set the size of the picture, move the centre of a block, scale, turn, mirror and tile what a block draws, and change how distributions measure distances. lengths and positions are written in pixels, or with % as a percentage of the block's unit of length (at the top level the picture's reference width); see coordinates. everything a transform does inside a { } block stays inside that block. in the syntax lines, x, y, w and h are numbers; [ ] marks what may be left out; parentheses around a parameter list are allowed everywhere and may be left out."
},
{
"kind": "section",
"title": "Picture size",
"page": "Size and geometry commands",
"text": "",
"href": "cmd-geometry.html#picture-size",
"body": ""
},
{
"kind": "command",
"title": "S w,h",
"page": "Size and geometry commands",
"text": "size of the picture",
"href": "cmd-geometry.html#cmd-S",
"body": "s w,h — pixels. default: 640 × 400, or the size of the input picture in conversion mode. sets the size of the picture to write, and makes w the unit of length for every pixel value written after it in the current block (at the top level: a length of w pixels is 1.0, and 100% is the whole width). fractions are cut off when the picture is written. with an input picture s is read and echoed but changes nothing: use sf there. echo: s w,h. ' a picture of 320 x 120 pixels with one glow in its middle. s 320,120 bc 20,20,60 lc 255,200,120 d g2c,15% open in the playground"
},
{
"kind": "command",
"title": "SF w,h",
"page": "Size and geometry commands",
"text": "size, also over an input picture",
"href": "cmd-geometry.html#cmd-SF",
"body": "sf w,h — pixels. as s, but it applies in conversion mode too. a converted picture keeps the input's size, so there sf matters when the script does not read the input picture (a new picture is then made, see conversion mode) and for the commands that read the picture size (cf, cfx, cfy without values, aa, am). echo: sf w,h. ' sf sets the size even when an input picture has set it. sf 200,200 bc 20,20,60 lc 120,220,255 d r2c,30%,3%,3% open in the playground"
},
{
"kind": "command",
"title": "SE",
"page": "Size and geometry commands",
"text": "swap the input's width and height",
"href": "cmd-geometry.html#cmd-SE",
"body": "se — no parameters. with an input picture, swaps the picture's width and height and makes the new width the unit of length. without an input picture it does nothing. echo: se. ' run: plovane se.txt photo.bmp ' a new picture of the input's size turned on its side: 200 x 320. se bc 20,20,60 lc 255,200,120 d g2c,30% open in the playground"
},
{
"kind": "command",
"title": "RS fx[,fy]",
"page": "Size and geometry commands",
"text": "resize the picture",
"href": "cmd-geometry.html#cmd-RS",
"body": "rs fx[,fy] — factors, usually written in percent; fy is fx when it is left out or 0. multiplies the width by fx and the height by fy, and the unit of length with them (by fx). lengths already read keep their share of the picture, so rs written last renders the whole script at another size; pixel values written after rs are pixels of the resized picture. it also scales the value of a later ss and the factor of am. echo: rs fx%,fy% (in percent). ' written last, rs 50% renders the whole script at half size: 160 x 100. s 320,200 bc 20,20,60 lc 255,200,120 lp 80,0 d g2c,40 rs 50% open in the playground"
},
{
"kind": "command",
"title": "SS v",
"page": "Size and geometry commands",
"text": "set the unit of length",
"href": "cmd-geometry.html#cmd-SS",
"body": "ss v — pixels per unit. sets the current block's unit of length to v pixels (times the factor of an earlier rs), about the block's centre: what is drawn afterwards comes out in proportion v ÷ (the old unit), and pixel values written afterwards are divided by v. echo: ss followed by the unit set. ' ss 160: one unit of length is now 160 pixels, so 40 pixels are a quarter unit. s 320,200 bc 20,20,60 ss 160 lc 255,200,120 lp 40,0 d g2c,20 open in the playground"
},
{
"kind": "section",
"title": "Centre and frame",
"page": "Size and geometry commands",
"text": "",
"href": "cmd-geometry.html#centre-and-frame",
"body": ""
},
{
"kind": "command",
"title": "C x,y",
"page": "Size and geometry commands",
"text": "centre of the block",
"href": "cmd-geometry.html#cmd-C",
"body": "c x,y — pixels or percent, measured from the centre of the enclosing block; y grows downward. default: the middle of the picture. moves the centre of the current block. distributions, rotations, mirrors, scaling and frames all work about the centre, and lights are placed relative to it (lp). at the top level repeated c add up; inside a block each c is measured from the enclosing block's centre, so repeated c in one block do not add up. echo: c x,y in units (a fraction of the width at the top level). ' two blocks, each with its own centre; the same light is drawn in both. s 320,200 bc 10,10,30 { c -25%,0 lc 255,120,60 d g2c,10% } { c 25%,0 lc 60,160,255 d g2c,10% } open in the playground"
},
{
"kind": "command",
"title": "CF [x0,y0,x1,y1]",
"page": "Size and geometry commands",
"text": "tile a rectangle",
"href": "cmd-geometry.html#cmd-CF",
"body": "cf [x0,y0,x1,y1] — pixels or percent, measured from the centre. repeats the rectangle from (x0,y0) to (x1,y1) over the whole plane, so that everything drawn afterwards in the block is tiled. short forms: cf alone is the whole picture; cf s a square of side s; cf w,h a rectangle w × h; all centred on the centre. with three values the fourth is 0. when a second value is smaller than its first, the range runs from minus the first value to the first value instead. a frame of no width or no height is refused (\"frame width x zero.\", \"frame height y zero.\"). echo: cf followed by ,v for each value as read, in units. ' cf repeats a square of 20% of the width over the whole picture. s 320,200 bc 15,10,25 cf 20% lc 255,190,90 d g2c,4% open in the playground"
},
{
"kind": "command",
"title": "CFX [x0,x1]",
"page": "Size and geometry commands",
"text": "tile a strip across",
"href": "cmd-geometry.html#cmd-CFX",
"body": "cfx [x0,x1] — as cf, for the horizontal direction only. cfx alone is the picture's width, cfx w a strip w wide. a strip of no width is refused (\"frame width zero.\"). ' cfx repeats a strip of 25% of the width from left to right. s 320,200 bc 15,10,25 cfx 25% lc 120,220,255 d g4c,6% open in the playground"
},
{
"kind": "command",
"title": "CFY [y0,y1]",
"page": "Size and geometry commands",
"text": "tile a strip down",
"href": "cmd-geometry.html#cmd-CFY",
"body": "cfy [y0,y1] — as cf, for the vertical direction only. cfy alone is the picture's height, cfy h a strip h high. a strip of no height is refused (\"frame height zero.\"). ' cfy repeats a strip of 10% of the width from top to bottom. s 320,200 bc 15,10,25 cfy 10% lc 255,120,200 d g2v,1.5% open in the playground"
},
{
"kind": "section",
"title": "Scaling, turning and mirroring",
"page": "Size and geometry commands",
"text": "",
"href": "cmd-geometry.html#scaling-turning-and-mirroring",
"body": ""
},
{
"kind": "command",
"title": "M f",
"page": "Size and geometry commands",
"text": "scale by a factor",
"href": "cmd-geometry.html#cmd-M",
"body": "m f — a factor, usually in percent. scales what the block draws afterwards by f about the block's centre, and the unit of length with it, so that pixel values written later keep meaning the same share of the scaled drawing. inside a block, repeated m scale the drawing again but the unit only once relative to the enclosing block. echo: m, then f in percent and % after a space, such as m50 %. ' m 50% halves everything drawn after it in its block. s 320,200 bc 10,10,30 { c -25%,0 lc 255,200,120 d r2c,12%,2%,2% } { c 25%,0 m 50% lc 255,200,120 d r2c,12%,2%,2% } open in the playground"
},
{
"kind": "command",
"title": "AM [n]",
"page": "Size and geometry commands",
"text": "scale to fit the input picture",
"href": "cmd-geometry.html#cmd-AM",
"body": "am [n], amx [n], amy [n] — n an image number, only 0 (the input picture, the default) is available. with an input picture, scales like m by the ratio of the picture's size to the input's: amx by width ÷ input width, amy by height ÷ input height, am by the smaller of the two (each divided by the factor of rs). without an input picture, and for a negative n, they do nothing. a number of 1 or more is refused (\"cannot assign on-memory image\"). echo: am followed by the ratio, when one is applied. ' run: plovane am.txt photo.bmp ' a 160 x 100 picture from a 320 x 200 input: am halves the unit so the ring fits. sf 160,100 am bc 10,10,30 lc 255,200,120 d r2c,20%,2%,2% open in the playground"
},
{
"kind": "command",
"title": "R a",
"page": "Size and geometry commands",
"text": "rotate by degrees",
"href": "cmd-geometry.html#cmd-R",
"body": "r a — degrees; a positive angle turns the drawing clockwise on the screen. turns what the block draws about its centre. a rotation starts again from the pixel itself, so it replaces whatever rx, ry, frames or earlier rotations did in the same block; write it before them. echo: r a. ' r turns the block's content by 30 degrees (clockwise on the screen). s 320,200 bc 5,15,30 { lc 60,60,120 d g2v,2% } { r 30 lc 100,200,255 d g2v,2% } open in the playground"
},
{
"kind": "command",
"title": "RX",
"page": "Size and geometry commands",
"text": "mirror left to right",
"href": "cmd-geometry.html#cmd-RX",
"body": "rx, ry — no parameters. rx mirrors what the block draws afterwards left to right about the block's centre; ry top to bottom. written twice, a mirror undoes itself. echo: rx, ry. ' rx mirrors the block left to right, ry top to bottom: one light, drawn four times. s 320,200 bc 10,10,10 { lc 255,150,60 lp 30%,-12% d g2c,5% } { rx lc 255,150,60 lp 30%,-12% d g2c,5% } { rx ry lc 80,160,255 lp 30%,-12% d g2c,5% } open in the playground"
},
{
"kind": "section",
"title": "How distributions measure",
"page": "Size and geometry commands",
"text": "",
"href": "cmd-geometry.html#how-distributions-measure",
"body": ""
},
{
"kind": "command",
"title": "AR a",
"page": "Size and geometry commands",
"text": "aspect of distributions",
"href": "cmd-geometry.html#cmd-AR",
"body": "ar a — a factor, usually in percent. default 1. divides every vertical distance that a distribution measures by a: below 1 the shapes become flatter, above 1 taller. later lp and c take their positions in the same stretched frame. echo: ar a% (in percent). ' ar 50% doubles every vertical distance a distribution measures: the glow is half as tall. s 320,200 bc 10,10,30 ar 50% lc 255,200,120 d g2c,20% open in the playground"
},
{
"kind": "command",
"title": "AA",
"page": "Size and geometry commands",
"text": "aspect from the picture's size",
"href": "cmd-geometry.html#cmd-AA",
"body": "aa — no parameters. sets the aspect to height ÷ width of the picture, so that a circle of the width's size fills the picture's shape. echo: aa. ' aa sets the aspect from the picture's size, so a circle fills the picture's shape. s 320,200 bc 10,10,30 aa lc 255,200,120 d m2c,40%,5% open in the playground"
},
{
"kind": "command",
"title": "IA s",
"page": "Size and geometry commands",
"text": "shear of distributions",
"href": "cmd-geometry.html#cmd-IA",
"body": "ia s — a factor, usually in percent. default 0. shears the distances distributions measure: a point below the light is measured as if it also lay s times as far to the right. later lp and c take their positions in the sheared frame. echo: ia s% (in percent). ' ia 50% shears: a vertical band leans as it goes down. s 320,200 bc 10,10,30 ia 50% lc 120,220,255 d g2h,3% open in the playground"
},
{
"kind": "command",
"title": "AS v",
"page": "Size and geometry commands",
"text": "kept value, no effect",
"href": "cmd-geometry.html#cmd-AS",
"body": "as v — a number. kept for compatibility with older scripts: the value is stored in the block and read by nothing, so the picture does not change. echo: as v."
},
{
"kind": "section",
"title": "Image file commands",
"page": "Image file commands",
"text": "These commands bring the input picture into a script. In conversion mode (plovane script.txt photo.bmp, see Conversion mode) the input colour of a pixel is the …",
"href": "cmd-images.html",
"body": "these commands bring the input picture into a script. in conversion mode (plovane script.txt photo.bmp, see conversion mode) the input colour of a pixel is the colour of the input picture at that place; in a new picture it is the colour set by ac or fc (transparent black by default). input colours are taken as stored in the file and turned into linear light with the block's file gamma (fg, 1.8 by default). a converted picture is written in the levels of a 16-bit display unless the script says otherwise: 32 levels of red and blue and 64 of green, the default of every picture (see ql). write ql 256 in a script that should keep the photo's levels; with it, fi alone gives back the input picture (but for channel values of 1, which become 0 and pass their difference on to the neighbouring pixels, as ql explains; ql 0 keeps those too). the examples below that keep the picture's colours start with it. images are numbered: 0 is the input picture. the numbers 1 to 15 name further images held in memory, which this program does not provide: the commands that would use them stop with a message (see messages). the examples on this page convert the picture rendered by this script, written as photo.bmp: ' an evening scene to try the conversion examples on: it renders photo.bmp. s 320,200 bc 20,30,90 lc 255,130,50 lp 0,60% d g2c,45% lc 255,240,200 lp 20%,5% d m4c,6%,2% lc 230,190,220 lp 0,-15% d g2vp,0.6%,8% d g2c,25% cd 40% open in the playground"
},
{
"kind": "section",
"title": "Reading the input picture",
"page": "Image file commands",
"text": "",
"href": "cmd-images.html#reading-the-input-picture",
"body": ""
},
{
"kind": "command",
"title": "FI [n]",
"page": "Image file commands",
"text": "input picture as a layer",
"href": "cmd-images.html#cmd-FI",
"body": "fi [n] — the image number is accepted and not used. adds the pending light, then makes the input colour the pending layer, like a light of that colour with the weight mr gives it (times the input's own opacity). distributions, masks and keys can then weight it before it is added. written without a number, fi makes a run with an input picture convert it (otherwise a new picture is made; see conversion mode). echo: fi (the number is not echoed). ' run: plovane fi.txt photo.bmp ' fi lays the input picture down as a layer; d then weights it like a light. ql 256 fi d g2c,35% open in the playground ' run: plovane tint.txt photo.bmp ' a warm tint: every pixel of the input through a colour filter. ql 256 fi cc 255,215,170 open in the playground"
},
{
"kind": "command",
"title": "FB [n]",
"page": "Image file commands",
"text": "input colour as the base",
"href": "cmd-images.html#cmd-FB",
"body": "fb [n] — as fi. makes the input colour the base colour of the block: lights in the block move the colour from the input picture toward their own colour, and a block hands on only what changed relative to the input. at the top level the picture still starts from the background. echo: fb. ' run: plovane fb.txt photo.bmp ' inside the block the light mixes from the input's colour toward white. ql 256 fi { fb lc 255,255,255 d g2c,15% } open in the playground"
},
{
"kind": "command",
"title": "FL [n]",
"page": "Image file commands",
"text": "limit by the input colour",
"href": "cmd-images.html#cmd-FL",
"body": "fl [n] — as fi. adds the pending light, then limits how far the level's colour may move from its base: by the distance of the input colour from twice the base in each channel (with a black base, by the input colour itself), and its weight by the input's opacity. echo: fl. the glow alone ' run: plovane fl-before.txt photo.bmp ' the white glow alone, without fl (a new picture of the input's size). lc 255,255,255 d g2c,40% open in the playground the glow limited by fl ' run: plovane fl.txt photo.bmp ' fl limits a white glow by the input picture's own brightness. ql 256 lc 255,255,255 d g2c,40% fl open in the playground"
},
{
"kind": "command",
"title": "FG v",
"page": "Image file commands",
"text": "gamma of input colours",
"href": "cmd-images.html#cmd-FG",
"body": "fg v — a number, % allowed. default: the block's gamma (1.8). the gamma with which fi, fb and fl turn input colours into linear light. fg 1.0 takes them as linear, and the picture comes out lighter. g sets it too. echo: fg v. ' run: plovane fg.txt photo.bmp ' fg 1.0 takes the input's values as linear light: the picture comes out lighter. ql 256 fg 1.0 fi open in the playground"
},
{
"kind": "command",
"title": "MR v",
"page": "Image file commands",
"text": "weight of the input layer",
"href": "cmd-images.html#cmd-MR",
"body": "mr v — a factor, usually in percent. default 1 (100%). the weight of the layer that fi makes. echo: mr v% (in percent). ' run: plovane mr.txt photo.bmp ' mr 50% gives the input layer half its weight. ql 256 mr 50% fi open in the playground"
},
{
"kind": "command",
"title": "TE [n]",
"page": "Image file commands",
"text": "ask for the input picture",
"href": "cmd-images.html#cmd-TE",
"body": "te [n] — a capital e is needed (te is a syntax error). without a number, makes a run with an input picture a conversion, as fi does, but without using the input colour: the picture written then takes the input's form (its rows, its 12-byte os/2 header) instead of being a new picture of its size. with a number it does nothing. echo: te."
},
{
"kind": "section",
"title": "Numbered images",
"page": "Image file commands",
"text": "",
"href": "cmd-images.html#numbered-images",
"body": ""
},
{
"kind": "command",
"title": "RI v",
"page": "Image file commands",
"text": "reference image number",
"href": "cmd-images.html#cmd-RI",
"body": "ri v — a number. sets the image number that the messages of af, al, bp, ml and os show (its whole number, when not negative). echo: ri and the whole number."
},
{
"kind": "command",
"title": "FE [n]",
"page": "Image file commands",
"text": "image extra: only 0",
"href": "cmd-images.html#cmd-FE",
"body": "fe [n]. with no number, 0 or a negative number it does nothing. a number of 1 or more is refused (\"multi on-memory image unsupported. (fe n)\"). echo: fe."
},
{
"kind": "command",
"title": "AF",
"page": "Image file commands",
"text": "images in memory: not available",
"href": "cmd-images.html#cmd-AF",
"body": "af, al, bp a,b, ml v (one colour value), os [n] (also written os). these work on images held in memory, which this program does not provide: each reads its parameters and stops the run with \"multi on-memory image unsupported. (fe n)\", n being the number set by ri (0 by default)."
},
{
"kind": "command",
"title": "FA [n] name",
"page": "Image file commands",
"text": "assign an image file: not available",
"href": "cmd-images.html#cmd-FA",
"body": "fa [n] name — an image number and a file name, quoted (\"my picture.bmp\") or bare. image files cannot be assigned in this program: fa echoes the name and stops the run, with \"invalid file no. assign\" for a missing or out-of-range number, \"cannot assign file no. 0\" for 0, and \"cannot assign image file in ms-dos ver.\" for 1 to 15. give the picture on the command line instead."
},
{
"kind": "section",
"title": "Lights and distributions",
"page": "Lights and distributions",
"text": "A light is three commands: LC starts a layer of the light's colour, LP (optional) places it, and one or more distribution commands shape it. The layer is added …",
"href": "cmd-lights.html",
"body": "a light is three commands: lc starts a layer of the light's colour, lp (optional) places it, and one or more distribution commands shape it. the layer is added to the level by the next command that adds the pending light (the next lc, most colour commands, the start or end of a block, the end of the script). see lights and layers. lc 255,190,110 ' a warm light lp 20%,-10% ' right of and above the centre d g2c,12% ' a gaussian glow, 12% of the width wide"
},
{
"kind": "command",
"title": "LC K",
"page": "Lights and distributions",
"text": "light colour: start a light",
"href": "cmd-lights.html#cmd-LC",
"body": "lc k — a colour as in colour commands. adds the pending light to the level, then starts a new layer that would turn the level's colour into k at full weight. distributions then weight it pixel by pixel. without a distribution the light covers the whole picture. echo: lc and the linear colour. ' a warm glow in the middle of a night-blue sky. s 320,200 bc 8,12,40 lc 255,190,110 d g2c,12% open in the playground"
},
{
"kind": "command",
"title": "LP x,y",
"page": "Lights and distributions",
"text": "light position",
"href": "cmd-lights.html#cmd-LP",
"body": "lp x,y — pixels or percent, relative to the block's centre; y grows downward. default: the centre. places the lights that follow: the position stays until the next lp in the block, so a light without its own lp sits where the one before it was put. a new block starts with its enclosing block's position. echo: lp x,y in units (a fraction of the width at the top level). ' lp carries over: the second light sits where the first was put, the third moves on. s 320,200 lc 255,80,80 lp -25%,0 d g2c,6% lc 80,80,255 d g2c,3% lc 80,255,120 lp 25%,10% d g2c,6% open in the playground"
},
{
"kind": "command",
"title": "D designator,values",
"page": "Lights and distributions",
"text": "distribution of the light: a glow, a band, a ring",
"href": "cmd-lights.html#cmd-D",
"body": "d designator,p0[,p1[,p2[,p3]]] — the designator is a function letter, a steepness of one to three digits, a direction letter and an optional p, for example g2c or g4vp; the values are lengths in pixels or percent. lower-case letters after the letters are ignored, so gauss2circle is g2c. weights the pending light by the distribution's value at each pixel, normally 0 to 1: d g2c,12% makes a light a soft round glow, 12% of the width wide (a gauss, direction circle). several d in a row multiply: their shapes intersect. what the function letters, the directions and the values mean is in distributions. echo: d, the designator as stored and each value in units. ' two distributions in a row multiply: a vertical stripe times a horizontal band. s 320,200 bc 10,10,30 lc 255,200,120 d g2h,20% d g2v,4% open in the playground"
},
{
"kind": "command",
"title": "ID designator,values",
"page": "Lights and distributions",
"text": "inverse distribution",
"href": "cmd-lights.html#cmd-ID",
"body": "id designator,values — as d. weights the pending light by one minus the distribution's value: the light is strong where the distribution is weak. a black light with id leaves the background visible only where the distribution is. ' id weights the layer by one minus the distribution: black everywhere but the middle. s 320,200 bc 235,225,200 lc 0,0,0 id g2c,20% open in the playground"
},
{
"kind": "command",
"title": "OD designator,values",
"page": "Lights and distributions",
"text": "distribution laid over",
"href": "cmd-lights.html#cmd-OD",
"body": "od designator,values — as d. weights the pending light by the value v as d does and at the same time fades what the level has gathered by 1 − v: the light is laid over the level instead of being added to it. over an input picture, a black light laid over with a wide hole darkens the corners and leaves the middle as it was: a vignette. fi lc 0,0,0 od h2c, 70%, 35% ' a vignette: the corners darkened, the middle untouched ' od lays the blue disc over the orange glow instead of adding to it. s 320,200 lc 255,120,0 d g2c,30% lc 40,80,255 od m8c,12%,1% open in the playground"
},
{
"kind": "command",
"title": "CD k",
"page": "Lights and distributions",
"text": "density of the pending light",
"href": "cmd-lights.html#cmd-CD",
"body": "cd k — a factor, usually in percent. multiplies the pending light by k. a negative k turns the light around: it darkens where it would brighten, by the same amount. echo: cd k. ' cd scales the layer: 50% is half a light, -50% darkens where it would brighten. s 320,200 bc 90,90,90 lc 255,255,255 lp -20%,0 d g2c,10% cd 50% lc 255,255,255 lp 20%,0 d g2c,10% cd -50% open in the playground"
},
{
"kind": "section",
"title": "Output settings",
"page": "Output settings",
"text": "The finished colour of a pixel is reduced to a number of levels per channel and the part lost is spread to the neighbouring pixels (error diffusion), before it …",
"href": "cmd-output.html",
"body": "the finished colour of a pixel is reduced to a number of levels per channel and the part lost is spread to the neighbouring pixels (error diffusion), before it is written as a byte; see quantisation. these settings hold for the whole picture wherever they are written."
},
{
"kind": "command",
"title": "QL n",
"page": "Output settings",
"text": "number of levels, all channels",
"href": "cmd-output.html#cmd-QL",
"body": "ql n, qlr n, qlg n, qlb n — a number of levels. default: 32 for red and blue, 64 for green (a 16-bit display). sets the number of output levels of all three channels (ql) or of red, green or blue alone. the levels are 256 ÷ n apart, and a level that is not above one step becomes 0 (with the default red step of 8, the value 8 is written as 0). 256 or more gives every byte value but 1, which becomes 0 with its difference spread to the neighbours; ql 0 switches the reduction off, leaving only the rounding of each value (so it keeps the 1 too), with its error still spread. the default, 5-6-5, holds for converted pictures too: a script that converts a photo and should keep its levels needs ql 256. echo: the command and n. ' four levels per channel; the error diffusion spreads what is lost as a fine grain. s 320,200 ql 4 bc 20,10,50 lc 255,200,120 d g2c,25% open in the playground ' only green is cut to two levels: green grain over a red and blue glow. s 320,200 qlg 2 lc 255,180,255 d g2c,25% open in the playground"
},
{
"kind": "command",
"title": "QD d",
"page": "Output settings",
"text": "shift of the levels, all channels",
"href": "cmd-output.html#cmd-QD",
"body": "qd d, qdr d, qdg d, qdb d — a fraction of a step, usually in percent. default 0. moves every level down by d steps, for all channels or for one, and the thresholds between them with it: a level i steps up becomes (i − d) × step. a level that is then not above one step becomes 0. with the red step of 8 the levels 0, 16, 24, 32, … become 0, 12, 20, 28, …, 252 with qd 50%, and 0, 14, 22, 30, …, 254 with qd 25% (a quarter step down). echo: the command and d in percent. ql 4 alone ' four levels per channel; the error diffusion spreads what is lost as a fine grain. s 320,200 ql 4 bc 20,10,50 lc 255,200,120 d g2c,25% open in the playground ql 4 and qd 50% ' qd 50% moves every level down by half a step. ql 4 alone gives ' 0, 64, 128, 192 and 255; with qd 50% they become 0, 96, 160 and 223 ' (32, not above one step, falls to 0). s 320,200 ql 4 qd 50% bc 20,10,50 lc 255,200,120 d g2c,25% open in the playground"
},
{
"kind": "command",
"title": "PQ",
"page": "Output settings",
"text": "quantise the level now",
"href": "cmd-output.html#cmd-PQ",
"body": "pq — no parameters. adds the pending light, then reduces the level's colour to the output levels in the middle of the script. the values are linear light there, so the steps come out uneven on the screen; the finished picture is still reduced and diffused as usual. echo: pq. ' pq quantises the level in the middle of the script: hard steps in linear light. s 320,200 ql 6 lc 255,200,120 d g2c,25% pq open in the playground"
},
{
"kind": "command",
"title": "OM v",
"page": "Output settings",
"text": "strength of the error diffusion",
"href": "cmd-output.html#cmd-OM",
"body": "om v — a number. default 0. multiplies the error spread to the neighbours by v + 1: om 1 spreads twice as much, om -1 switches the diffusion off and leaves plain bands of the levels. echo: om v. ' om -1 switches the error diffusion off: plain bands of the eight levels. s 320,200 ql 8 om -1 lc 255,200,120 d g2c,25% open in the playground"
},
{
"kind": "command",
"title": "PG v",
"page": "Output settings",
"text": "curve of the written bytes",
"href": "cmd-output.html#cmd-PG",
"body": "pg v — greater than 0. default 1. passes every written byte i through 255 × (i ÷ 255) to the power 1 ÷ v: above 1 the picture gets lighter, below 1 darker; 0 and 255 stay. pg 0 or less is refused (\"pg under zero.\"). echo: pg v. ' pg 2.0 passes every output byte through a brightening curve. s 320,200 pg 2.0 bc 20,10,50 lc 255,200,120 d g2c,15% open in the playground"
},
{
"kind": "command",
"title": "PL v",
"page": "Output settings",
"text": "kept value, no effect",
"href": "cmd-output.html#cmd-PL",
"body": "pl v — a number. kept for compatibility: no effect. echo: pl and the whole number of v."
},
{
"kind": "command",
"title": "PR v",
"page": "Output settings",
"text": "kept value, no effect",
"href": "cmd-output.html#cmd-PR",
"body": "pr v — a number. kept for compatibility: no effect. echo: pr and the whole number of v."
},
{
"kind": "section",
"title": "Values and gammas",
"page": "Values and gammas",
"text": "See Gammas for how the three gammas of a picture work together. A value written with % is divided by 100 (G 220% is the gamma 2.2).",
"href": "cmd-values.html",
"body": "see gammas for how the three gammas of a picture work together. a value written with % is divided by 100 (g 220% is the gamma 2.2)."
},
{
"kind": "command",
"title": "G g",
"page": "Values and gammas",
"text": "gamma of the block's colours",
"href": "cmd-values.html#cmd-G",
"body": "g g — greater than 0. default 1.8. sets the gamma of the current block: colours written after it in this block (and in blocks inside it) are turned into linear light with g, and the block's input colours too (fg sets only those). the first g of a script, even one inside a block, also sets the output gamma, unless og came first: write g 1.8 (or an og) at the top when only a block should change. when a colour was read before the first g, the script is read again from the start with the new gamma (\"restart reading ...\" on the console, and the echo is shown twice), so that a g at the top level counts for the colours before it too. g 0 or less is refused (\"g under zero.\"). echo: g g. ' gamma 1.8 (left) and 1.0 (right) for the same mid-tone lights; g 1.8 ' first keeps the output gamma. with g 1.0 the colours are taken as ' linear light, so the right half comes out lighter. s 320,200 g 1.8 { c -25%,0 lc 150,60,40 lp -5%,0 d g2c,10% lc 40,110,150 lp 5%,0 d g2c,10% } { c 25%,0 g 1.0 lc 150,60,40 lp -5%,0 d g2c,10% lc 40,110,150 lp 5%,0 d g2c,10% } open in the playground"
},
{
"kind": "command",
"title": "AG v",
"page": "Values and gammas",
"text": "gamma of the block's result",
"href": "cmd-values.html#cmd-AG",
"body": "ag v — any number. default: the block's gamma. when the block closes, its result is raised to the power v ÷ (the block's gamma) before it is handed to the enclosing block; at the top level the picture's output is raised by the same ratio. ag 1.0 in a block of gamma 1.8 brightens its middle tones. like g, an ag after a colour and a g may make the script be read again. echo: ag v. ' left as drawn; right the block's result raised to 1.0 / 1.8 when it closes. s 320,200 { c -25%,0 lc 255,200,120 d g2c,10% bu 0,0,0 } { c 25%,0 ag 1.0 lc 255,200,120 d g2c,10% bu 0,0,0 } open in the playground"
},
{
"kind": "command",
"title": "OG v",
"page": "Values and gammas",
"text": "output gamma",
"href": "cmd-values.html#cmd-OG",
"body": "og v — greater than 0. default: the first g, else 1.8. the gamma with which the finished picture is encoded: every output value is 255 × (c ÷ 255) to the power 1 ÷ v. with og 1.0 the linear values are written as they are, which looks darker than the colours were written. og 0 or less is refused (\"og under zero.\"). echo: og v. without og: the output gamma is 1.8 ' without og the output gamma is the colours' gamma, 1.8: the glow comes out as written. s 320,200 bc 20,10,50 lc 255,200,120 d g2c,15% open in the playground with og 1.0 ' og 1.0 writes the linear values as they are: the glow comes out darker. s 320,200 og 1.0 bc 20,10,50 lc 255,200,120 d g2c,15% open in the playground"
},
{
"kind": "command",
"title": "GM k",
"page": "Values and gammas",
"text": "kept value, no effect",
"href": "cmd-values.html#cmd-GM",
"body": "gm k — a number, required. kept for compatibility: it reads its number and changes nothing. without a number it is refused (\"no generating mask no. assigned. (gm)\"). echo: gm."
},
{
"kind": "command",
"title": "AO v",
"page": "Values and gammas",
"text": "kept value, no effect",
"href": "cmd-values.html#cmd-AO",
"body": "ao v — a number. kept for compatibility: no effect on the picture. echo: ao v."
},
{
"kind": "command",
"title": "IM v",
"page": "Values and gammas",
"text": "kept value, no effect",
"href": "cmd-values.html#cmd-IM",
"body": "im v — a number, % allowed. kept for compatibility: the whole number of v is stored in the block and read by nothing, so the picture does not change. echo: im v."
},
{
"kind": "command",
"title": "FS v",
"page": "Values and gammas",
"text": "kept value, no effect",
"href": "cmd-values.html#cmd-FS",
"body": "fs v — a number, % allowed. kept for compatibility: the value is stored in the block and read by nothing. echo: fs v."
},
{
"kind": "command",
"title": "FW a[,b]",
"page": "Values and gammas",
"text": "kept values, no effect",
"href": "cmd-values.html#cmd-FW",
"body": "fw a[,b] — numbers, usually in percent; b is a when it is left out or 0. kept for compatibility: the two values are stored in the block and read by nothing. echo: fw a%,b% (in percent)."
},
{
"kind": "section",
"title": "The script language",
"page": "Commands",
"text": "A script is a plain text file of commands. A command is one to three capital letters followed by its parameters; lower-case letters after a capital are …",
"href": "commands.html#script-language",
"body": "a script is a plain text file of commands. a command is one to three capital letters followed by its parameters; lower-case letters after a capital are ignored, so backcolor, back and bc are the same command, size is s and lightposition is lp. commands may stand on one line or on many, separated by spaces, tabs, line breaks or ;. parameters are numbers (5, -0.5, .5, 1e3), separated by spaces, commas, =, ; or :. a parameter list may be put in parentheses: lp (20%, 10%). lengths and positions are pixels, or with % a percentage of the unit of length (the width of the picture at the top level); colours are 0 to 255 per channel, with % a percentage of 255, or #rrggbb; factors with % are divided by 100. see coordinates. ' or # at the start of a command begins a comment up to the end of the line; so do //, and /* up to the next */. { and } open and close a block. a name that is no command, a number where a command is expected, or a lower-case first letter stops the program with a syntax error. a , or = between commands is skipped when it follows a command that reads parameters (also one whose optional parameter is left out, such as fi or cf): the command reads separators after its values. after a command without parameters (rx, mm, pq, aa, …), after { or } and at the start of the script it is a syntax error: bc 1,2,3 , lc 255,0,0 is accepted, rx , ry is not. while it reads the script, the program echoes it: each command with the values it stored (colours as linear light, positions in units, percentages where the command says so), and at the end the number of operations compiled, such as (4 func.)."
},
{
"kind": "section",
"title": "Every command",
"page": "Commands",
"text": "Command Parameters What it does Family { } a block: one layer of the enclosing level blocks AA aspect from the picture's size geometry AC K input colour of new …",
"href": "commands.html#every-command",
"body": "command parameters what it does family { } a block: one layer of the enclosing level blocks aa aspect from the picture's size geometry ac k input colour of new pixels colour af images in memory: not available images ag v gamma of the block's result gammas al images in memory: not available images am [n] scale to fit the input picture geometry amx [n] scale to the input picture's width geometry amy [n] scale to the input picture's height geometry ao v kept value, no effect values ar a aspect of distributions geometry as v kept value, no effect geometry bc k background colour colour bl k base colour of the level colour bp a,b images in memory: not available images bu k add a colour colour c x,y centre of the block geometry cc k colour filter: tints the picture colour cd k density of the pending light lights cf [x0,y0,x1,y1] tile a rectangle geometry cfx [x0,x1] tile a strip across geometry cfy [y0,y1] tile a strip down geometry d designator,values distribution of the light: a glow, a band, a ring lights ed k,t key the pending layer colour ex k extract a colour colour fa [n] name assign an image file: not available images fb [n] input colour as the base images fc [n] k input colour of new pixels colour fe [n] image extra: only 0 images fg v gamma of input colours images fi [n] input picture as a layer images fl [n] limit by the input colour images fs v kept value, no effect values fw a[,b] kept values, no effect values g g gamma of the block's colours gammas gm k kept value, no effect values ia s shear of distributions geometry id designator,values inverse distribution lights im v kept value, no effect values lb k lower limit of the colour colour lc k light colour: start a light lights ll k upper limit of the colour colour lp x,y light position lights m f scale by a factor geometry ml v images in memory: not available images mm multiply by the pending layer layers mr v weight of the input layer images nm mask by the inverse of the layer layers od designator,values distribution laid over lights og v output gamma gammas om v strength of the error diffusion output os [n] images in memory: not available images ow paint the layer over layers pg v curve of the written bytes output pl v kept value, no effect output pm mask by the layer layers pq quantise the level now output pr v kept value, no effect output qd d shift of the levels, all channels output qdb d shift of the blue levels output qdg d shift of the green levels output qdr d shift of the red levels output ql n number of levels, all channels output qlb n number of blue levels output qlg n number of green levels output qlr n number of red levels output r a rotate by degrees geometry rd k,t key the level colour ri v reference image number images rm the same as nm layers rs fx[,fy] resize the picture geometry rx mirror left to right geometry ry mirror top to bottom geometry s w,h size of the picture geometry se swap the input's width and height geometry sf w,h size, also over an input picture geometry ss v set the unit of length geometry te [n] ask for the input picture images th k threshold colour uc k one colour in shades colour wl k white level colour"
},
{
"kind": "section",
"title": "By family",
"page": "Commands",
"text": "Size and geometry: S, SF, SE, RS, SS, C, CF, CFX, CFY, M, AM, AMX, AMY, R, RX, RY, AR, AA, IA, AS. Colour: BC, BL, BU, CC, UC, WL, LL, LB, TH, EX, ED, RD, AC, …",
"href": "commands.html#by-family",
"body": "size and geometry: s, sf, se, rs, ss, c, cf, cfx, cfy, m, am, amx, amy, r, rx, ry, ar, aa, ia, as. colour: bc, bl, bu, cc, uc, wl, ll, lb, th, ex, ed, rd, ac, fc. lights and distributions: lc, lp, d, id, od, cd; the designators in distributions. blocks and layers: { }, mm, pm, nm, rm, ow. values and gammas: g, ag, og, gm, ao, im, fs, fw. output settings: ql, qlr, qlg, qlb, qd, qdr, qdg, qdb, pq, om, pg, pl, pr. image files: fi, fb, fl, fg, mr, te, ri, fe, af, al, bp, ml, os, fa."
},
{
"kind": "section",
"title": "Coordinates",
"page": "Concepts",
"text": "Every position and length in a script is measured in the unit of length of the current block. At the top level the unit is the reference width: the width of …",
"href": "concepts.html#coordinates",
"body": "every position and length in a script is measured in the unit of length of the current block. at the top level the unit is the reference width: the width of the picture (640 pixels by default, or the width of the input picture in conversion mode), so that 1.0 is the whole width. s and sf make their width the unit; m, am, rs and ss change it. a number without % is in pixels: it is divided by the unit. in a 320-pixel-wide picture, lp 80,0 is a quarter of the width to the right. a number with % is a percentage of the unit, whatever the picture's size: lp 25%,0 is the same place in a picture of any width. vertical positions are percentages of the width too, not of the height: lp 0,50% lies half the width below the centre. positions are measured from the centre of the block, x to the right and y downward. at the top level the centre is the middle of the picture, exactly between the middle pixels; c moves it. the echo shows positions and lengths in units: lp 80,0 in a 320-pixel-wide picture is echoed as lp 0.25,0, d g2c,12% as d g2c,0.12."
},
{
"kind": "section",
"title": "Lights and layers",
"page": "Concepts",
"text": "A picture is made by laying lights over a background. Each level (the top level, or a block) has a base colour and gathers layers on top of it; the picture is …",
"href": "concepts.html#lights-and-layers",
"body": "a picture is made by laying lights over a background. each level (the top level, or a block) has a base colour and gathers layers on top of it; the picture is the background with every layer of the top level laid over it. lc k starts a pending layer: the light that, at full strength, turns the level's colour into k. a light moves the colour toward k; it does not add k to what is there. where the light is full the colour is k, whatever the background; where it is half, the colour lies half way from the base to k. only over a base of black (bl 0,0,0) is moving toward k the same as adding k. in the picture below the same orange light stands over a sky-blue background twice: on the left it moves the colour toward orange, so its middle is orange; on the right the block's base is black, so the light is added to the blue and its middle turns pale. ' the same orange light twice over a sky-blue background. ' left: it moves the colour toward orange, so its middle is orange. ' right: over a base of black (bl 0,0,0) moving toward orange is adding ' orange; added to the blue, its middle turns pale. s 320,200 bc 90,140,220 { lp -25%,0 lc 255,140,0 d g2c,12% } { bl 0,0,0 lp 25%,0 lc 255,140,0 d g2c,12% } open in the playground distributions (d, id, od) multiply the pending layer by their value at each pixel, so several in a row intersect: d g2h,20% d g2v,4% is a short horizontal streak. the layer is added to the level by the next command that adds the pending light: the next lc, { and }, most colour commands (bu, cc, wl, ll, lb, th, ex, pq), fi, fl and the end of the script. lights therefore add up: where two glows overlap their colours add, and the sum is cut to white only when the picture is written. what carries over from one light to the next: the light position (lp), the centre, the unit of length and every transform (r, m, rx, cf, …), the aspect and shear, the gammas and the base colour stay until they are changed or the block ends. the colour and the distributions do not: each lc starts a new layer with full weight, shaped by the distributions written after it. the layer commands use the pending layer's weight (the product of its distributions) against what the level has gathered: pm keeps the level where the layer is, nm (or rm) cuts the layer's shape out of it, ow and od paint the layer over it, mm filters the level by the layer's colour, ed and rd key by colour. see blocks and layers."
},
{
"kind": "section",
"title": "Blocks",
"page": "Concepts",
"text": "{ … } is a block: a level of its own inside the enclosing one, up to 15 deep. A block starts as a copy of its enclosing level: the same centre, unit, light …",
"href": "concepts.html#blocks",
"body": "{ … } is a block: a level of its own inside the enclosing one, up to 15 deep. a block starts as a copy of its enclosing level: the same centre, unit, light position, transforms, base colour and gammas, but nothing drawn. whatever it changes stays inside it. at } everything the block drew (including its last light, if it was not added yet) becomes the pending layer of the enclosing level, measured against that level's base colour; its weight is how much the block covered, at most 1. the commands after } can weight, mask or key it like a light, and the next command that adds the pending light lays it down. so a block is the way to give a group of lights its own centre, rotation, scale, tiling or gamma, and to use a whole drawing as a mask."
},
{
"kind": "section",
"title": "Gammas",
"page": "Concepts",
"text": "Colours are written as they look on the screen, which is not linear light: the screen shows the value 128 much darker than half of 255. The program works in …",
"href": "concepts.html#gammas",
"body": "colours are written as they look on the screen, which is not linear light: the screen shows the value 128 much darker than half of 255. the program works in linear light and converts at both ends: colour gamma (g, 1.8 by default): every colour parameter v becomes 255 × (v ÷ 255)1.8 when the script is read. that is why bc 20,10,50 is echoed as bc 2.60989,0.749494,13.5804, and lc 255,190,110 as lc 255,150.15,56.1403. lights add and mix in these linear values. g 1.0 in a block takes the block's colours as written. output gamma (og, by default the first g, else 1.8): the finished linear colour c is written as 255 × (c ÷ 255)1/1.8, so a colour written alone comes out as written. a block's own result can get a further curve when it closes (ag). file gamma (fg, by default the block's gamma): the colours of an input picture are turned into linear light with it and written back with the output gamma, so that ql 256 and fi alone give back the input picture (see quantisation for why ql 256 is needed). a fourth curve, pg, passes every written byte through 255 × (i ÷ 255)1/pg (1 by default: no change). when a colour was read before the first g, the script is read once more with the new gamma: the console shows \"restart reading ...\" and the echo twice."
},
{
"kind": "section",
"title": "Quantisation and error diffusion",
"page": "Concepts",
"text": "A written pixel has one byte per channel, but the program reduces each channel further: by default every picture, a converted photo included, comes out in the …",
"href": "concepts.html#quantisation",
"body": "a written pixel has one byte per channel, but the program reduces each channel further: by default every picture, a converted photo included, comes out in the 5-6-5 levels of a 16-bit display, 32 levels of red and blue and 64 of green (ql, qlr, qlg, qlb set them; qd shifts them). write ql 256 to keep every byte value (but 1, which becomes 0), above all when converting a photo whose levels should stay as they are. what each pixel loses is not dropped: it is spread to the pixels to the right and below (7/16 to the right, 3/16, 5/16 and 1/16 to the row below), so that smooth gradients come out as a fine, even grain instead of bands. om makes the spreading stronger or switches it off (om -1); ql 256 keeps every byte value but 1 and ql 0 switches the reduction off. the rows are written from the bottom of the picture up."
},
{
"kind": "section",
"title": "Conversion mode and the input picture",
"page": "Concepts",
"text": "Given a BMP picture on the command line, the program can run the script over every pixel of it. The input picture's colour at each pixel is then the input …",
"href": "concepts.html#conversion",
"body": "given a bmp picture on the command line, the program can run the script over every pixel of it. the input picture's colour at each pixel is then the input colour, which fi lays down as a layer, fb takes as the base colour and fl uses as a limit, each after turning it into linear light with the file gamma (fg; mr weights the layer). the picture written is reduced to the 16-bit display levels like any other (see quantisation): ql 256 keeps the photo's own levels, and with it fi alone gives back the input picture. the output has the input's size. when a script asks for no input picture (no fi, fb, fl or te without a number), a new picture of the input's size is made instead. in a new picture the input colour is the one ac or fc sets. see running the program."
},
{
"kind": "section",
"title": "Distributions",
"page": "Distributions",
"text": "The commands D, ID and OD shape a light with a distribution: a function of the distance from the light, normally 0 to 1, that weights the light pixel by pixel. …",
"href": "distributions.html",
"body": "the commands d, id and od shape a light with a distribution: a function of the distance from the light, normally 0 to 1, that weights the light pixel by pixel. it is named by a short designator and followed by one to four values: d f n d [p], p0 [, p1 [, p2 [, p3]]] f, the function letter (required): g e m h r f l i p q s c b. n, the steepness: one to three digits (0 to 999). it is the exponent applied to the distance: for g, 2 gives the gaussian bell, 1 an exponential fall, 0 a sharp peak, and a large number a flat top with a sharp edge. d, the direction letter: how the distance from the light is measured; c when it is left out. p, the optional periodic flag, written right after the direction: the shape repeats. p0 … p3: lengths in pixels, or with % in percent of the block's unit (the width at the top level). a value left out is 0. lower-case letters after the letters are ignored: gauss2circle is g2c, and g6 is g6c. spaces may stand between the parts (g 6 v is g6v), but not between the direction and p."
},
{
"kind": "section",
"title": "The chart",
"page": "Distributions",
"text": "Every function letter (rows) with every direction letter (columns), as white light on black in a cell of 64 × 64 pixels, the light at the centre. Each cell is …",
"href": "distributions.html#chart",
"body": "every function letter (rows) with every direction letter (columns), as white light on black in a cell of 64 × 64 pixels, the light at the centre. each cell is rendered from a script like this one, with the values of the function's row in the table below; hover over a cell to see its designator. s 64,64 bc 0,0,0 lc 255,255,255 d g2c,25% c s h v u t b l r g e m h r f l i p q s c b"
},
{
"kind": "section",
"title": "Directions",
"page": "Distributions",
"text": "The offset of a pixel from the light is (x, y), x to the right and y downward. The direction turns it into the distance t that the function is applied to: …",
"href": "distributions.html#directions",
"body": "the offset of a pixel from the light is (x, y), x to the right and y downward. the direction turns it into the distance t that the function is applied to: letter distance t shape c (or none) the straight distance √(x² + y²) circles s the larger of |x| and |y| squares h |x| a vertical stripe, fading to the left and right v |y| a horizontal band, fading up and down u or t −y from the light upward; everything below counts as distance 0 b y from the light downward; everything above counts as distance 0 l −x from the light to the left; everything right of it counts as 0 r x from the light to the right; everything left of it counts as 0 the one-sided directions (u, t, b, l, r) give negative distances on the far side. most functions take a negative distance as 0, so the whole far side gets the function's value at the light: full light for g, an edge of light across the picture. m takes it as inside its disc (full light) and h as inside its hole (no light)."
},
{
"kind": "section",
"title": "Functions",
"page": "Distributions",
"text": "In this table t is the distance and the values are lengths. Letter Name p0 p1 p2 Value at distance t Chart G Gauss width: the value is 1/e at t = p0 second …",
"href": "distributions.html#functions",
"body": "in this table t is the distance and the values are lengths. letter name p0 p1 p2 value at distance t chart g gauss width: the value is 1/e at t = p0 second width (ellipse) exp(−(t/p0)n), and exactly 0 where (t/p0)n passes 10 (at t ≈ 3.16 p0 for n = 2) g2,25% e the same as g width second width as g, 0 where (t/p0)n passes 10 e2,25% m mask radius of the full disc width of the edge 1 up to p0, then exp(−((t−p0)/p1)n) m2,15%,10% h hole radius of the hole width of the edge 0 at the centre rising to 1 at p0: exp(−((p0−t)/p1)n), 1 from p0 on h2,25%,10% r ring radius of the crest width inside width outside exp(−(|t−p0|/width)n), the width of the side t is on r2,25%,8%,8% f falloff width: the value is 1/2 at p0 second width 1 / (1 + (t/p0)n) f2,15% l logarithmic scale range: 0 at t = p1 (2048 when 0) (1 − ln((t+p0)/p0) / ln((p1+p0)/p0))n, negative beyond the range l1,2%,40% i ramp down radius where the value reaches 0 second width (1 − t/p0)n, 0 beyond p0 i1,40% p ramp up radius where the value reaches 1 second width (t/p0)n, 1 beyond p0 p1,40% q stepped disc radius number of steps 1 − (t/p0)n rounded up to whole steps, 0 beyond p0 q1,40%,4 s sine quarter period second width sin(90° × t/p0)n s2,10% c cosine quarter period second width cos(90° × t/p0)n c2,10% b band radius of the crest width, as a share of p0 exp(−(|1 − t/p0| / p1)n) b2,25%,20% b with c rounded box outline half width half height softness an outline through (±p0, 0) and (0, ±p1): a diamond for n = 1, curved inward for larger n b2c,30%,20%,5% notes: a steepness n of 0 means the square root in every function (0 is not \"flat\"). g and e stop where (t/p0)n passes 10: the value there is about 1/22000 and drops to exactly 0 beyond. the output gamma lifts faint light, so on black that last trace is written as a level or two (with ql 256, or a large og) and ends in a hard circle at t ≈ 3.16 p0 (for n = 2); a block's ag lifts it further, as in the picture of ag. a background that is not black, another light over the edge, or a glow stopped with m or i hides it. s and c with an odd n go down to −1, which darkens; with an even n they stay 0 to 1. l beyond its range gives negative values for odd n. q counts its steps in pixels of the unit: write the number of steps without % (q1c,40%,4 is four steps); with one step or less it is a hard disc. b with direction c ignores the periodic flag. a function letter outside the list is accepted while the script is read, but stops the program when the first pixel is drawn (\"no corresponding function <…>\")."
},
{
"kind": "section",
"title": "Two widths: ellipses",
"page": "Distributions",
"text": "For G, E, F, I, P, S and C, a second value p1 greater than 0 is the width in the vertical direction: with direction C the shape becomes an ellipse p0 wide and …",
"href": "distributions.html#two-widths",
"body": "for g, e, f, i, p, s and c, a second value p1 greater than 0 is the width in the vertical direction: with direction c the shape becomes an ellipse p0 wide and p1 high, with s a rectangle; with the other directions the vertical distance is scaled by p0 ÷ p1. ' a glow 15% wide and 5% high, and a flat-topped one 8% wide and 20% high. s 320,200 bc 10,10,30 lc 255,200,120 lp -20%,0 d g2c,15%,5% lc 120,220,255 lp 20%,0 d g6c,8%,20% open in the playground"
},
{
"kind": "section",
"title": "Periodic distributions",
"page": "Distributions",
"text": "With the flag P after the direction, the last non-zero value of p1, p2, p3 is the period, and it is taken away from the function's own values. The distance is …",
"href": "distributions.html#periodic",
"body": "with the flag p after the direction, the last non-zero value of p1, p2, p3 is the period, and it is taken away from the function's own values. the distance is folded into the period, and each period holds the shape twice, growing from both ends, so the pattern has a peak at every multiple of the period: rings with c, stripes with h, bands with v. the values can reach up to 2 where the two copies overlap. without a period value the period is 1.0 (the whole unit). ' a periodic band: the light repeats every 8% of the width. s 320,200 bc 10,10,30 lc 255,230,160 d g2vp,1%,8% open in the playground periodic shapes are usually combined with a second, plain distribution that fades them out: ' concentric rings every 6% of the width, faded out by a wide glow. s 320,200 bc 10,10,30 lc 120,200,255 d g2cp,1%,6% d g2c,30% open in the playground"
},
{
"kind": "section",
"title": "Embedding",
"page": "Embedding",
"text": "The engine is a library as well as a program: a script held in memory renders into the picture file's bytes (BMP or PNG), its pixels and the console text, with …",
"href": "embedding.html",
"body": "the engine is a library as well as a program: a script held in memory renders into the picture file's bytes (bmp or png), its pixels and the console text, with errors handed back as values. it comes as a c library (static and shared), a python package and an npm package; each gives the same bytes as the program."
},
{
"kind": "section",
"title": "C with pkg-config",
"page": "Embedding",
"text": "make install installs libplovane.so.1, libplovane.a, plovane.h and plovane.pc. This program renders a glow into pixels and prints the colour of its middle …",
"href": "embedding.html#c",
"body": "make install installs libplovane.so.1, libplovane.a, plovane.h and plovane.pc. this program renders a glow into pixels and prints the colour of its middle pixel: /* glow.c: cc glow.c $(pkg-config --cflags --libs plovane) -o glow */ #include <plovane.h> #include <stdio.h> #include <string.h> int main(void) { const char* script = \"s 320,200\\nbc 8,12,40\\nlc 255,190,110\\nd g2c,12%\\n\"; plovane_request request; plovane_request_init(&request); /* the size and every default */ request.script = script; request.script_size = strlen(script); request.want_pixels = 1; /* rgb rows, top row first */ request.file_format = plovane_file_none; plovane_result result; const int code = plovane_render(&request, &result); if (code != 0) { printf(\"line %d: %s\\n\", result.error_line, result.error_message); } else { const unsigned char* rows = result.pixels.data; const unsigned char* p = rows + 100 * result.pixels.stride + 160 * 3; printf(\"%d x %d, middle %d,%d,%d\\n\", result.pixels.width, result.pixels.height, p[0], p[1], p[2]); } plovane_result_free(&result); return code; } for a prefix outside the system's folders, put its lib/pkgconfig on pkg_config_path and its lib on ld_library_path. to link the static library instead: cc glow.c prefix/lib/libplovane.a $(pkg-config --static --cflags --libs plovane). a request begins with its size, which plovane_request_init sets: the library reads only the fields that size covers, so a program built against an older plovane.h keeps working with a newer library. a request set up with {0} and never through plovane_request_init is refused with exit code 1 and the message \"the request's struct_size is 0: set it up with plovane_request_init.\". what a request may hold besides the script: input, input_size: a picture file's bytes (bmp, png or jpeg) to convert; or input_image, a plovane_image of pixels (data, width, height, stride in bytes, top row first, and plovane_rgb8, plovane_rgba8, plovane_rgb16 or plovane_rgba16, 16-bit channels in the machine's byte order). pixels convert exactly as a png of the same pixels does; the console shows them as size(w,h)b-bit pixels. want_pixels: the picture as result.pixels, plovane_rgb8 rows top row first. file_format: plovane_file_bmp (the default), plovane_file_png, plovane_file_jpeg or plovane_file_webp (the file the program writes with -o name.png, .jpg or .webp: the script in it and, for a conversion, the input's profile and exif as the program carries them) or plovane_file_none, in result.bmp. file_quality (1 to 100; 0 for 92) is a jpeg's and a lossy webp's quality, file_lossless makes a lossless webp. cancel: a flag from plovane_cancel_new(); plovane_cancel_set() stops the render before its next row, as esc does, from any thread and from a signal handler. free it with plovane_cancel_free() once no render looks at it. threads, max_pixels, and the callbacks below."
},
{
"kind": "section",
"title": "C++ with CMake",
"page": "Embedding",
"text": "cmake_minimum_required(VERSION 3.25) project(glow LANGUAGES CXX) find_package(Plovane REQUIRED) # cmake -DCMAKE_PREFIX_PATH=<install prefix> …",
"href": "embedding.html#cmake",
"body": "cmake_minimum_required(version 3.25) project(glow languages cxx) find_package(plovane required) # cmake -dcmake_prefix_path=<install prefix> add_executable(glow glow.cpp) target_link_libraries(glow private plovane::plovane) # or plovane::plovane_shared // glow.cpp: renders a glow and writes it as glow.png. #include <plovane.h> #include <cstdio> #include <fstream> #include <string> int main() { const std::string script = \"s 320,200\\nbc 8,12,40\\nlc 255,190,110\\nd g2c,12%\\n\"; plovane_request request; plovane_request_init(&request); request.script = script.data(); request.script_size = script.size(); request.file_format = plovane_file_png; plovane_result result; const int code = plovane_render(&request, &result); if (code == 0) { std::ofstream(\"glow.png\", std::ios::binary) .write(reinterpret_cast<const char*>(result.bmp), std::streamsize(result.bmp_size)); } else { std::printf(\"line %d: %s\\n\", result.error_line, result.error_message); } plovane_result_free(&result); return code; }"
},
{
"kind": "section",
"title": "Python",
"page": "Embedding",
"text": "make python builds the package's wheel into build/python/; install it into a virtual environment that sees the system's numpy (python3 -m venv …",
"href": "embedding.html#python",
"body": "make python builds the package's wheel into build/python/; install it into a virtual environment that sees the system's numpy (python3 -m venv --system-site-packages env, then env/bin/pip install build/python/plovane-*.whl). in a notebook a picture shows itself: import numpy as np import plovane pic = plovane.render(\"s 320,200\\nbc 8,12,40\\nlc 255,190,110\\nd g2c,12%\\n\", name=\"glow.txt\") pic # the notebook shows the glow pic.pixels.shape # (200, 320, 3), uint8, top row first, rgb pic.save(\"glow.png\") # or .bmp, .jpg, .webp (quality=, lossless=); pic.bmp is the bmp # a conversion: the input is a numpy array (h, w, 3 or 4; uint8 or uint16), a file's bytes or a # path. gradient = np.zeros((200, 320, 3), np.uint16) gradient[:, :, 0] = np.linspace(0, 65535, 320, dtype=np.uint16) plovane.render(\"fi\\ncc 255,200,150\\n\", input=gradient) try: plovane.render(\"lc 255,0 xy\\n\") except plovane.plovaneerror as error: print(error.line, error.message, error.exit_code) # 1 3rd parameter not found. 1 check=false returns the picture of a failed render instead (its pixels none), with its exit_code and console. plovane.version() gives \"plovaner v1.93a\"."
},
{
"kind": "section",
"title": "JavaScript in node",
"page": "Embedding",
"text": "js/ of the source is the npm package plovane (make playground, then npm pack in js/); install the tarball with npm install plovane-1.93.0.tgz. // glow.mjs: …",
"href": "embedding.html#javascript",
"body": "js/ of the source is the npm package plovane (make playground, then npm pack in js/); install the tarball with npm install plovane-1.93.0.tgz. // glow.mjs: node glow.mjs import { writefilesync } from \"node:fs\"; import { createplovane } from \"plovane\"; const plovane = await createplovane(); const glow = plovane.render({ script: \"s 320,200\\nbc 8,12,40\\nlc 255,190,110\\nd g2c,12%\\n\", wantpixels: true, // rgba for new imagedata(pixels, width, height) }); if (glow.exitcode !== 0) throw new error(`line ${glow.errorline}: ${glow.errormessage}`); writefilesync(\"glow.bmp\", glow.bmp); // pixels in: rgb8 or rgba8 in a uint8array, rgb16 or rgba16 in a uint16array. const rgb = new uint8array(glow.width * glow.height * 3).fill(128); const tinted = plovane.render({ script: \"fi\\ncc 255,200,150\\n\", input: { data: rgb, width: glow.width, height: glow.height, format: \"rgb8\" }, }); console.log(tinted.exitcode, tinted.bmp.length);"
},
{
"kind": "section",
"title": "Errors, callbacks and threads",
"page": "Embedding",
"text": "Errors come back as values, never as an exit: the exit code the program would return (exit_code, exitCode), the line of the first error (0 when it has none) …",
"href": "embedding.html#rules",
"body": "errors come back as values, never as an exit: the exit code the program would return (exit_code, exitcode), the line of the first error (0 when it has none) and its message without its line, and the console text the program would print. a cancelled render ends with exit code 0 and the rows made so far, as esc does; in python, ctrl-c during a render stops it between rows and raises keyboardinterrupt. callbacks (on_console, on_open, on_bytes, on_row in c) run on the thread that called plovane_render, between rows. a callback may write the bytes somewhere, update a progress bar or set a cancel flag; it must not free the request or anything the request points to, and it must not touch the result being filled, which is complete only when plovane_render returns. on_bytes returns 0 to go on, 27 to stop as esc does, -1 to stop as a failed write does. threads: each render owns its state from start to end, so renders may run at the same time on different threads, and a render's threads evaluate its rows in parallel with the same bytes at every count. the python package releases the gil while it renders, so renders on several python threads run at once; from asyncio, run one with await asyncio.to_thread(plovane.render, script). the javascript engine renders on the calling thread until the picture is done: in a page, render in a worker."
},
{
"kind": "section",
"title": "Gallery",
"page": "Gallery",
"text": "The showpieces of examples/ with their whole scripts, each rendered by Plovane at its own size. Every script is also in the source, under examples/ (the colour …",
"href": "gallery.html",
"body": "the showpieces of examples/ with their whole scripts, each rendered by plovane at its own size. every script is also in the source, under examples/ (the colour key under examples/convert/), with the digest of its picture in expected/. open one in the playground and change a number to see what it does."
},
{
"kind": "section",
"title": "A sunset over the sea",
"page": "Gallery",
"text": "' A sunset over the sea: the sun sinks behind the horizon, and its light lies on the water as a ' column of ripples that grow wider and further apart toward …",
"href": "gallery.html#sunset",
"body": "' a sunset over the sea: the sun sinks behind the horizon, and its light lies on the water as a ' column of ripples that grow wider and further apart toward the viewer. bc 26,16,58 ' the sky: an afterglow above the horizon, fading into violet. d m8b cuts every sky light off at ' the horizon, 60 pixels below the centre. lc 235,95,60 lp 0,60 d g2c, 60%, 32% d m8b, 0, 0.2% lc 255,170,90 lp 0,60 d g2c, 24%, 7% d m8b, 0, 0.2% ' two thin clouds across the glow. lc 255,150,140 lp -60,-30 d g2v, 0.5% d g2h, 16% lc 255,130,120 lp 90,0 d g2v, 0.4% d g2h, 12% ' the sun, its lower part already behind the horizon: a disc cut off 25 pixels below its centre. lc 255,200,120 lp 0,35 d g2c, 9% d m8b, 3.9%, 0.2% lc 255,245,200 lp 0,35 d m4c, 6%, 0.3% d m8b, 3.9%, 0.2% ' the sea: dark water below the horizon, lighter and warmer far away. lc 12,16,48 lp 0,60 d h8b, 0, 0.2% lc 110,60,100 lp 0,60 d g2b, 6% d h8b, 0, 0.2% ' the reflection, in three depths: near the horizon the ripples are fine and close together, ' toward the viewer wider and further apart. each depth is one block. { lc 255,190,110 lp 0,75 d g2h, 4% d m8v, 15, 0.5% d g4vp, 0.15%, 0.7% d f2hp, 1%, 2.2% } { lc 255,170,100 lp 0,115 d g2h, 6% d m8v, 25, 0.5% d g4vp, 0.25%, 1.3% d f2hp, 1.6%, 3.5% } { lc 255,150,90 lp 0,170 d g2h, 9% d m8v, 30, 0.5% d g4vp, 0.35%, 2.2% d f2hp, 2.4%, 5% } open in the playground"
},
{
"kind": "section",
"title": "Neon rings",
"page": "Gallery",
"text": "' Two interlocking neon rings on a dark wall. Each ring is a wide coloured glow with a thin white ' core. Where the rings cross, the one in front cuts a dark …",
"href": "gallery.html#neon",
"body": "' two interlocking neon rings on a dark wall. each ring is a wide coloured glow with a thin white ' core. where the rings cross, the one in front cuts a dark gap into the one behind: the cyan ring ' passes in front at the top crossing, the pink one at the bottom crossing. bc 12,8,20 { ' the pink ring, centred 60 pixels right of the middle. lc 255,40,150 lp 60,0 d r2c, 100, 10, 10 lc 255,200,235 lp 60,0 d r4c, 100, 2, 2 ' the gap at the top, where the cyan ring passes in front: the cyan ring's shape, wider, ' on the upper side of its centre (d m8b keeps y <= 0), masks this block (nm). lc 0,0,0 lp -60,0 d r4c, 100, 7, 7 d m8b, 0, 2 nm } { ' the cyan ring, centred 60 pixels left of the middle, with its gap at the bottom. lc 20,200,255 lp -60,0 d r2c, 100, 10, 10 lc 210,250,255 lp -60,0 d r4c, 100, 2, 2 lc 0,0,0 lp 60,0 d r4c, 100, 7, 7 d h8b, 0, 2 nm } open in the playground"
},
{
"kind": "section",
"title": "A spotlight on a brick wall",
"page": "Gallery",
"text": "' A soft elliptical spotlight on a brick wall. The wall is painted twice: once dimmed as the light ' of the room falls on it (CC), once under the spotlight (MM …",
"href": "gallery.html#spotlight",
"body": "' a soft elliptical spotlight on a brick wall. the wall is painted twice: once dimmed as the light ' of the room falls on it (cc), once under the spotlight (mm multiplies the wall by the light). ' the same wall in both blocks: bricks of 80 x 40 pixels, every other row shifted by half a brick. { lc 185,100,72 ' mortar: a thin light line every 40 pixels down, laid over the bricks (od). lc 200,190,170 od g8vp, 1.5, 40 ' vertical joints: cf repeats a tile of two rows; each row has its joint at another place. { cf 80,80 lc 200,190,170 lp 0,20 d g8h, 1.5 d m8v, 20, 1 lc 200,190,170 lp -40,-20 d g8h, 1.5 d m8v, 20, 1 lc 200,190,170 lp 40,-20 d g8h, 1.5 d m8v, 20, 1 } cc 60,70,90 } { lc 185,100,72 lc 200,190,170 od g8vp, 1.5, 40 { cf 80,80 lc 200,190,170 lp 0,20 d g8h, 1.5 d m8v, 20, 1 lc 200,190,170 lp -40,-20 d g8h, 1.5 d m8v, 20, 1 lc 200,190,170 lp 40,-20 d g8h, 1.5 d m8v, 20, 1 } ' the spotlight: an ellipse 52% of the width across and 34% high with a flat, soft top. lc 255,235,200 lp 0,-10 d g3c, 26%, 17% mm } open in the playground"
},
{
"kind": "section",
"title": "A lattice",
"page": "Gallery",
"text": "' A lattice turned by 45 degrees: two sets of periodic bands at right angles, rotated with R, under ' a glow that fades it out toward the edges. BC 6,10,24 { R …",
"href": "gallery.html#lattice",
"body": "' a lattice turned by 45 degrees: two sets of periodic bands at right angles, rotated with r, under ' a glow that fades it out toward the edges. bc 6,10,24 { r 45 lc 90,170,255 d g4hp, 0.6%, 7% lc 90,170,255 d g4vp, 0.6%, 7% ' brighter knots where the bars cross: both sets of bands multiplied. lc 220,240,255 d g4hp, 1%, 7% d g4vp, 1%, 7% } ' only the middle of the lattice is lit: the block is weighted by a wide glow (pm keeps the block ' where the glow is). lc 0,0,0 d g2c, 38%, 26% pm lc 40,20,90 d g2c, 45% open in the playground"
},
{
"kind": "section",
"title": "Ellipses",
"page": "Gallery",
"text": "' Ellipses: a second width after the first makes a distribution elliptical, the first width ' across and the second down. Three orbits, turned by 0, 60 and 120 …",
"href": "gallery.html#ellipses",
"body": "' ellipses: a second width after the first makes a distribution elliptical, the first width ' across and the second down. three orbits, turned by 0, 60 and 120 degrees, around a nucleus. bc 8,6,22 ' elliptical rings in the background: the periodic form keeps the two widths, so its rings are ' ellipses too. id keeps them away from the middle. { lc 50,35,110 d g2cp, 0.25%, 0.125%, 7% id g2c, 25% } lc 70,50,150 d g2c, 30%, 20% ' each orbit is a filled ellipse with a slightly smaller one taken out of it (id). { lc 120,200,255 d g40c, 30%, 9% id g40c, 29.2%, 8.2% } { r 60 lc 255,120,200 d g40c, 30%, 9% id g40c, 29.2%, 8.2% } { r 120 lc 160,255,150 d g40c, 30%, 9% id g40c, 29.2%, 8.2% } ' a faint glow along the orbits and the nucleus. { lc 60,100,160 d g4c, 33%, 12% id g4c, 26%, 6% } lc 255,240,210 d g2c, 2.5% lc 255,200,160 d g2c, 6% open in the playground"
},
{
"kind": "section",
"title": "A rounded box",
"page": "Gallery",
"text": "' The rounded box: function B with the direction C shapes light by a box with rounded corners, ' from a half width, a half height and a softness. A rectangular …",
"href": "gallery.html#roundbox",
"body": "' the rounded box: function b with the direction c shapes light by a box with rounded corners, ' from a half width, a half height and a softness. a rectangular mask (g with the direction s and ' two widths) keeps the light inside the box's outline. bc 14,12,26 ' a soft rectangular light behind the box. lc 40,50,110 d g4s, 36%, 24% ' the box, lit from its edges inward, and a smaller one inside it. lc 120,190,255 d b0c, 30%, 18%, 8% d g40s, 30.5%, 18.5% lc 255,170,220 d b0c, 18%, 10%, 4.5% d g40s, 18.3%, 10.3% open in the playground"
},
{
"kind": "section",
"title": "Sine rings",
"page": "Gallery",
"text": "' Sine rings: function S rises and falls like a sine wave with the distance, a quarter period per ' width. Two sources side by side, their waves added: where …",
"href": "gallery.html#sinerings",
"body": "' sine rings: function s rises and falls like a sine wave with the distance, a quarter period per ' width. two sources side by side, their waves added: where they meet they interfere. bc 4,8,20 { lc 60,160,255 lp -80,0 d s2c, 2.5% d g2c, 32% } { lc 255,120,60 lp 80,0 d s2c, 2.5% d g2c, 32% } open in the playground"
},
{
"kind": "section",
"title": "Stepped discs",
"page": "Gallery",
"text": "' Stepped discs: function Q fills a disc in terraces. Its second value, in pixels, is the number ' of steps, so a disc of five steps rises from the edge to the …",
"href": "gallery.html#steps",
"body": "' stepped discs: function q fills a disc in terraces. its second value, in pixels, is the number ' of steps, so a disc of five steps rises from the edge to the centre in five flat rings. bc 10,8,24 lc 255,90,60 lp -180,30 d q1c, 22%, 5 lc 255,200,80 lp 0,-20 d q2c, 20%, 4 lc 90,180,255 lp 180,30 d q1c, 22%, 8 ' a soft floor of light under the three. lc 60,40,90 lp 0,200 d g2c, 60%, 20% open in the playground"
},
{
"kind": "section",
"title": "Shear and aspect",
"page": "Gallery",
"text": "' Shear and aspect change how distributions measure their offsets. Left: AR 50% halves the ' vertical scale, so every round glow comes out twice as wide as it …",
"href": "gallery.html#shear-aspect",
"body": "' shear and aspect change how distributions measure their offsets. left: ar 50% halves the ' vertical scale, so every round glow comes out twice as wide as it is tall. right: ia 50% shears ' the offsets, so the same glows and a vertical line through each of them lean to the side. bc 10,10,24 ' each half is a block around its own centre; the grid inside is a tile of 80 x 80 pixels (cf), ' and the mask after it (pm with m8h) keeps the half. { c -160,0 { cf 80,80 ar 50% lc 255,150,80 d g2c, 4% } lc 0,0,0 d m8h, 160, 0.2 pm } { c 160,0 { cf 80,80 ia 50% lc 90,200,255 d g2c, 2.5% lc 220,240,255 d g4h, 0.3% d g4c, 5% } lc 0,0,0 d m8h, 160, 0.2 pm } open in the playground"
},
{
"kind": "section",
"title": "Gammas",
"page": "Gallery",
"text": "' Gammas: the same ramp of light, from black to white, worked out in two gammas. ' Above, in the top level, light is mixed in linear light (gamma 1.8): the …",
"href": "gallery.html#gammas",
"body": "' gammas: the same ramp of light, from black to white, worked out in two gammas. ' above, in the top level, light is mixed in linear light (gamma 1.8): the ramp rises in equal ' steps of light and looks bright early; half way it shows 173. ' below, a block works in gamma 1.0 (g 1.0) and hands its result back through ag 1.8, so its ramp ' rises in equal steps of the screen's values; half way it shows 128, a middle grey. ' g and ag come first: a g sets the gamma of the output, and the first ag after a colour would ' read the script again. g 1.8 ag 1.8 bc 0,0,0 ' each ramp: p1r rises linearly over 560 pixels to the right of the light; m16v keeps a strip ' 120 pixels high. in the block, bu 0,0,0 commits the ramp, so that ag 1.8 converts it. lc 255,255,255 lp -280,-70 d p1r, 560 d m16v, 60, 1 { g 1.0 ag 1.8 lc 255,255,255 lp -280,70 d p1r, 560 d m16v, 60, 1 bu 0,0,0 } open in the playground"
},
{
"kind": "section",
"title": "A colour key",
"page": "Gallery",
"text": "A conversion: the script runs over the sample picture examples/convert/sample.bmp (an evening sky with a sun, rendered by examples/convert/scene.txt), and the …",
"href": "gallery.html#keyout",
"body": "a conversion: the script runs over the sample picture examples/convert/sample.bmp (an evening sky with a sun, rendered by examples/convert/scene.txt), and the sun, a pale yellow disc, is keyed out: the green background shows through where it was. ' key out the sun: where the picture's colour lies within 150 of a pale yellow in every channel, ' the picture is emptied and the colour given by bc shows through. the tolerance is wide enough ' to take the sun's soft rim with it, so the edge of the keyed disc is clean. ql 256 ' keep every byte value of the picture, not 16-bit display levels bc 40,200,120 fi bu 0,0,0 rd 255,250,200, 150 open in the playground"
},
{
"kind": "section",
"title": "Plovane manual",
"page": "Plovane manual",
"text": "Plovane makes pictures out of light. A tiny script names a background colour and a few lights, each with a colour, a position and a shape (a glow, a ring, a …",
"href": "index.html",
"body": "plovane makes pictures out of light. a tiny script names a background colour and a few lights, each with a colour, a position and a shape (a glow, a ring, a band, a mask, a hole …); blocks lay groups of lights over each other like layers; colour adjustments, centres, scaling, rotation, mirroring, tiling and gammas shape the result. plovane renders the script into a 24-bit bmp picture (or a png, jpeg or webp), 640 × 400 pixels unless the script sets another size. given a bmp, png or jpeg picture, it runs the same kind of script over every pixel of it instead. plovane is also a c library (plovane.h, libplovane.a) that renders into memory, and a playground page that runs it in the browser."
},
{
"kind": "section",
"title": "A first picture",
"page": "Plovane manual",
"text": "Write these lines into a file glow.txt: ' A warm glow in the middle of a night-blue sky. S 320,200 BC 8,12,40 LC 255,190,110 D G2C,12% Open in the playground …",
"href": "index.html#first-picture",
"body": "write these lines into a file glow.txt: ' a warm glow in the middle of a night-blue sky. s 320,200 bc 8,12,40 lc 255,190,110 d g2c,12% open in the playground and run plovane glow.txt plovane echoes the script as it reads it (the colours as linear light, the lengths as fractions of the width), counts down the rows, and writes glow.bmp beside the script. ' … is a comment; s 320,200 sets the size, bc the background, lc starts a light, and d g2c,12% gives it the shape of a gaussian glow (g, steepness 2, circular c) whose width is 12% of the picture's. any viewer shows the bmp; convert glow.bmp glow.png (imagemagick) turns it into a png."
},
{
"kind": "section",
"title": "A light moves the colour toward its own",
"page": "Plovane manual",
"text": "A light does not add its colour to what is there: it moves the colour toward its own colour K, fully where it is strongest, less toward its rim. Where the …",
"href": "index.html#light-model",
"body": "a light does not add its colour to what is there: it moves the colour toward its own colour k, fully where it is strongest, less toward its rim. where the orange light below is full, the picture is orange, not orange plus the blue sky. only over a base of black, which a block gets with bl 0,0,0, does moving toward k come to the same as adding k; that is the right half, where the light's middle turns pale. lights and layers tells the whole model. ' the same orange light twice over a sky-blue background. ' left: it moves the colour toward orange, so its middle is orange. ' right: over a base of black (bl 0,0,0) moving toward orange is adding ' orange; added to the blue, its middle turns pale. s 320,200 bc 90,140,220 { lp -25%,0 lc 255,140,0 d g2c,12% } { bl 0,0,0 lp 25%,0 lc 255,140,0 d g2c,12% } open in the playground"
},
{
"kind": "section",
"title": "Contents",
"page": "Plovane manual",
"text": "A picture step by step: a sunset over the sea, built up in three steps. Concepts: coordinates, lights and layers, blocks, gammas, quantisation, conversion. …",
"href": "index.html#contents",
"body": "a picture step by step: a sunset over the sea, built up in three steps. concepts: coordinates, lights and layers, blocks, gammas, quantisation, conversion. running the program: the command line, conversion mode, fallback scripts, the console, environment, exit codes. quick reference: every command's syntax and default and the designator letters on one page. gallery: the showpieces with their whole scripts. commands: the script language and every command, by family: size and geometry colour lights and distributions blocks and layers values and gammas output settings image files distributions: the chart of every function and direction, the functions and their values, ellipses and periodic shapes. messages: every message, its cause and its fix. input pictures: the pictures written and read, and the errcode numbers. embedding: the engine in a program of your own, from c, c++ with cmake, python and javascript. every picture in this manual was rendered by plovane from the script shown above it; the scripts are in docs/manual/scripts/ of the source, and a test renders them all again and compares the pictures. each script has a copy button and a link that opens it in the playground, where the picture redraws as you change the script. the box at the top of every page searches the whole manual: a command's name, a message, or any word (\"vignette\", \"tint\", \"orientation\"), the commands' sections first."
},
{
"kind": "section",
"title": "Messages",
"page": "Messages",
"text": "Every message the program prints, with its cause and what to do. After an error message the program shows << Hit any key to quit >>, waits for a key when it …",
"href": "messages.html",
"body": "every message the program prints, with its cause and what to do. after an error message the program shows << hit any key to quit >>, waits for a key when it runs in a terminal, and ends with exit code 1 (see exit codes); the errors of writing the picture, marked below, end with exit code 1 at once, without the prompt. messages about the script end with <line n>, the line of the script where the program noticed the problem. when a value is missing because the script ends (lc 255,128 as the last line), that is the last line that holds anything but white space, whether or not a line break ends the file. in this list n, x, name and the like stand for what the program fills in."
},
{
"kind": "section",
"title": "Command line and files",
"page": "Messages",
"text": "Message Cause Fix Option Error. <x> code An option group (an argument starting with - or / that is no long option) holds a letter other than K, h, q and o; …",
"href": "messages.html#files",
"body": "message cause fix option error. <x> code an option group (an argument starting with - or / that is no long option) holds a letter other than k, h, q and o; code is its character code in hexadecimal. see options; plovane --help lists them. option error. -o needs a file name -o (or --output= with nothing after it) is the last argument. give the output's name, or - for standard output. option error. --name needs a value --output, --format or --threads is the last argument. give its value. option error. --name takes no value --help=, --version=, --quiet= or --watch= with a value. leave the value out. option error. --format takes bmp, png, jpg or webp : value --format with another format. one of those four. option error. --quality takes a whole number from 1 to 100 : value --quality out of range or not a number. a number from 1 to 100. option error. --lossless is for webp output only : name --lossless with a bmp, png or jpeg output. name the output .webp, or leave out --lossless. option error. --threads takes a whole number from 1 to 256 : value --threads with another value. give a number of threads from 1 to 256. option error. the output name must end in .bmp, .png, .jpg, .jpeg or .webp : name -o with a name of another extension, or none. name the output with one of those. option error. --format f does not match the output name : name -o and --format name different formats. leave one of them out. watching for changes (ctrl-c ends). with --watch, after each render: the program waits for the script or the input picture to change. ctrl-c ends the watch. cannot watch the files for changes. with --watch: the system gives no file watch (inotify). exit code 1. run without --watch. cannot watch the files for changes : folder with --watch: the folder of the script or of the input picture cannot be watched. exit code 1. check the folder's permissions. cannot open source file (rd) : name the script cannot be read: it does not exist, is not readable, is no plain file (a folder, for example), or no script was named. check the name; a name without extension gets .txt. no source script (plovaner.txt/.ini) found. only a picture was named and neither fallback script exists (the two open errors above it name the files tried). name a script, or put a plovane.txt beside the picture; see fallback scripts. substituting script : name not an error: the fallback script used. source file too large (more than 64 mib) : name the script's file is larger than 64 mib, far more than any script; it is refused from its size, before a byte of it is read. name the script, not another file. picture file too large (more than 1024 mib) : name the input picture's file is larger than 1 gib, the most a picture may take in memory; it is refused from its size, before a byte of it is read. make the picture smaller. cannot open rd file : name the input picture cannot be read: it does not exist, is not readable or is no regular file, such as a folder or a pipe (followed by errcode=-1). check the name and the file's permissions. buffering failed.(rd) the input picture's read buffer could not be set up. rare: free memory and try again. cannot open wr file : name the picture cannot be created: the folder does not exist or is not writable, the name is a folder, or another run is writing the same picture (the picture is locked while it is written); with -o -, standard output was closed when the program started. exit code 1, no prompt. write the script where its picture may be written; the picture goes beside the script. wait for the other run to end. buffering failed.(wr) the picture's write buffer could not be set up. exit code 1, no prompt. rare: free memory and try again. file writing error.(or disk full) writing the picture failed, usually on a full disk, during the rows or when the last bytes are flushed to the file at the end (also after esc). the file keeps what was written. exit code 1, no prompt. free disk space and run again. output file would overwrite the input bmp : name the output name is the input picture (a script named after the picture, in the same folder); png or jpeg in place of bmp for an input of that format. rename the script, or run it from another folder. output file would overwrite the script : name the output name is the script itself (for example through a link). rename the script or the link. invalid picture size (w,h). the size is below 1 × 1, or too large for a bmp file. give s or sf a sensible size. memory getting failed. the memory for the operations or for the rows of the picture cannot be had; or the picture (or the input picture converted) is wider than 34,636,832 pixels, which is refused before the output is created. make the picture narrower. picture too large here (w,h). a png, jpeg or webp output of more than 357,913,941 pixels (3 bytes each, 1 gib), which would have to be held in memory whole; followed by \"a png is held in memory whole, 1 gib at most: write a picture this large as bmp.\" (for a jpeg or webp: \"a jpeg or webp is made from the picture held in memory whole, 1 gib at most: write a picture this large as bmp.\"). also from a program that uses plovane as a library (the playground, for one) and limits the size of a picture. write the picture as bmp, or make it smaller. a format picture is at most n pixels wide and high: write this one as png or bmp. a webp output wider or higher than 16383 pixels, or a jpeg one than 65500, refused when the render begins to write it; then \"file writing error.(or disk full)\" and exit code 1. write it as png or bmp, or make it smaller. cannot encode the picture : reason the png, jpeg or webp encoder failed at the end of the render (the encoder's reason, most often memory); then \"file writing error.(or disk full)\" and exit code 1, and the old file stays as it was. free memory, or write the picture as bmp. plovane: picture holds no script on standard error, from --recipe: the picture is no png, jpeg or webp that this program wrote, or its script was removed. exit code 1. name a picture the program wrote. plovane: cannot read the picture name on standard error, from --recipe: the picture cannot be opened as a regular file. exit code 1. check the name. plovane: the script could not be written on standard error, from --recipe: standard output refused the script's bytes. exit code 1. check where standard output goes. plovane: plovane_threads=\"value\" is not a whole number from 1 to 256; using n a warning on standard error, not an error: the variable plovane_threads holds no whole number from 1 to 256 in digits alone (the rule of --threads); the program uses n threads, as many as it may run on. set it to a number from 1 to 256, or unset it; see environment. plovane: plovane_simd=\"value\": this processor lacks it; using level a warning on standard error, not an error: plovane_simd asks for vector instructions this processor does not have; the program uses the widest it has. ask for a set the processor has, or unset it; see environment. plovane: plovane_simd=\"value\" is not off, sse2, avx2 or avx512; using level a warning on standard error, not an error: plovane_simd holds none of the four names; the program uses the widest set the processor has. use one of the four names, or unset it; see environment. errcode=n the input picture cannot be read or is of a kind the program does not read; n says why. see input pictures."
},
{
"kind": "section",
"title": "Script errors",
"page": "Messages",
"text": "Message Cause Fix Syntax: Unexpected Command or String : xy <line n> x is the first letter, which starts no command here; y is the character after the whole …",
"href": "messages.html#script-errors",
"body": "message cause fix syntax: unexpected command or string : xy <line n> x is the first letter, which starts no command here; y is the character after the whole command word, that is after the capital and the lower-case letters that follow it (backx shows bx, lightq shows lq; control characters are shown as hexadecimal, such as 0dh, and the end of the script as ffffh). for a letter that starts no command at all (x, z) and for other characters, such as a stray ,, y is a space; after a / it is the character that follows (/x). causes: a lower-case first letter (bc), a stray , or = after a command without parameters (rx , ry), after { or } or at the start of the script, te, a t followed by anything but e, h or h, or a % after a number that takes none (ql 50% shows %). write the command in capitals; put separators inside parameter lists. see the script language. unexpected number description. <line n> a number where a command was expected: a parameter too many, such as a fifth value of d or a third of lp. remove the extra value. no parameter found. <line n> a command's first parameter is missing or is not a number. give the parameter. 2nd parameter not found. <line n> the second value (of a colour or a position) is missing. give all values: lp 10,20. 3rd parameter not found. <line n> a colour has only two values. colours have three values: lc 255,128,0. 4th parameter not found. <line n> ed or rd without their tolerance; fc with a number in parentheses but not three colour values. ed 255,0,0,20. no hex parameter found. <line n> # is not followed by a hexadecimal digit. #ff8000. hex parameter too short. <line n> a # colour with fewer than six digits (two for a single value). give two digits per channel. parameter confliction. <line n> fc mixing its forms, such as fc 2 (#ff8000) or fc 50% #ff8000, so that the image number and the colour cannot be told apart. fc 0 (r,g,b) or fc r,g,b. cannot assure parameter number (3 or 4). <line n> a warning, not an error: fc with four plain numbers takes the first as the image number. write fc n (r,g,b) to say what is meant. level nesting over. <line n> more than 15 blocks { inside each other. close blocks earlier. level under zero. <line n> a } without its {. remove it or add the {. level nest remaining at eof. <line n> a { is not closed at the end of the script. add the }. no function type assigned. <line n> the designator of d, id or od does not start with a capital letter (d g2c). see distributions. no function number assigned. <line n> the function letter is not followed by a digit (d g c). give the steepness: d g2c. too large function number. <line n> the steepness has more than three digits. at most 999. g under zero. g with 0 or less. a gamma is greater than 0. og under zero. og with 0 or less. pg under zero. pg with 0 or less. frame width zero. cfx with two equal values (or cfx 0). give the strip a width. frame height zero. cfy with two equal values. frame width x zero. cf whose rectangle has no width. frame height y zero. cf whose rectangle has no height. no generating mask no. assigned. (gm) gm without its number (after \"no parameter found.\"). gm 0, or leave it out. restart reading ... not an error: a g (or ag) came after a colour, and the script is read again from the start so that the gamma counts for the colours before it too. write g first to avoid it. no corresponding function <designator> a distribution's function letter has no function (d z2c); found when the first pixel is drawn, so it comes after the echo. it ends the program at once, with exit code 1 and without the key prompt. use one of g e m h r f l i p q s c b."
},
{
"kind": "section",
"title": "Image commands",
"page": "Messages",
"text": "The commands of numbered images need images held in memory or assigned from files, which this program does not provide. Give the one input picture on the …",
"href": "messages.html#image-commands",
"body": "the commands of numbered images need images held in memory or assigned from files, which this program does not provide. give the one input picture on the command line instead. message cause multi on-memory image unsupported. (fc n) fc with an image number of 1 or more. multi on-memory image unsupported. (fe n) fe with a number of 1 or more, or af, al, bp, ml, os (with the number set by ri). cannot assign on-memory image n (amn). am, amx or amy with a number of 1 or more. cannot get image file name (len=-1) <line n> fa with a file name longer than 254 bytes. invalid file no. assign : n <line n> fa without a number, or with one outside 0 to 15. cannot assign file no. 0 <line n> fa 0: image 0 is the input picture. cannot assign image file in ms-dos ver. <line n> fa with a number from 1 to 15: image files cannot be assigned."
},
{
"kind": "section",
"title": "Reading an input picture",
"page": "Messages",
"text": "Message Meaning Read BMP Assigned : name The input picture named on the command line. Reading BMP Info. ... size(w,h) b-bit BMP Its size and bits per pixel, …",
"href": "messages.html#input-pictures",
"body": "message meaning read bmp assigned : name the input picture named on the command line. reading bmp info. ... size(w,h) b-bit bmp its size and bits per pixel, read from its header, then ok.; png or jpeg in place of bmp for those formats. cannot decode the picture : reason a png or jpeg that cannot be used: damaged, cut short, too large, cmyk; the decoder's reason, then errcode=n (40 to 52); see input pictures. cannot treat xxxx-type bmp. the header is of a size the program does not read, such as the 16- or 64-byte os/2 2.x headers (followed by errcode=6); see input pictures. (shortened palette table) a warning: the colour table is shorter than its bit depth needs; the missing entries are black, with opacity 0. win 3.0 type, win 95 type, win 98 type, os/2 type in conversion, the kind of header read (40, 108, 124 or 12 bytes). png type, jpeg type in conversion, a png or jpeg input in place of the kind of a bmp header. size(w,h) bbit-bmp after the script: the size of the picture to be written and the input's bits per pixel (bit-png, bit-jpeg for those formats)."
},
{
"kind": "section",
"title": "Writing the picture",
"page": "Messages",
"text": "Message Meaning (n func.) The script is compiled into n operations. => name The picture being written. Left n lines Progress: rows still to do, rewritten in …",
"href": "messages.html#writing",
"body": "message meaning (n func.) the script is compiled into n operations. => name the picture being written. left n lines progress: rows still to do, rewritten in place. assert fail : bmpstart!=fptr an internal check of the file's header length failed. it should never be seen: please report it. plovaner v1.93a the banner, first of every run."
},
{
"kind": "section",
"title": "Quick reference",
"page": "Quick reference",
"text": "One page with every command, its syntax and its default, and the letters of the distribution designators. Each name links to its full description. K is a …",
"href": "reference.html",
"body": "one page with every command, its syntax and its default, and the letters of the distribution designators. each name links to its full description. k is a colour: r,g,b from 0 to 255, percentages of 255 (100%,50%,0) or #rrggbb. lengths and positions are pixels, or with % a percentage of the unit of length (the picture's width at the top level); factors with % are divided by 100. [x] is optional. a , or = between commands is skipped only after a command that reads parameters."
},
{
"kind": "section",
"title": "The script",
"page": "Quick reference",
"text": "Write Meaning BackColor = BaCk = BC lower-case letters after a capital are ignored ' …, # …, // … a comment up to the end of the line /* … */ a comment up to …",
"href": "reference.html#script",
"body": "write meaning backcolor = back = bc lower-case letters after a capital are ignored ' …, # …, // … a comment up to the end of the line /* … */ a comment up to */ space, tab, line break, ; between commands space , = ; : between parameters; ( … ) around a list is allowed { … } a block: a layer of its own, up to 15 deep"
},
{
"kind": "section",
"title": "Size and geometry",
"page": "Quick reference",
"text": "Command Syntax Default Does S S w,h 640,400 (or the input's size) size of the picture SF SF w,h size, also over an input picture SE SE swap the input's width …",
"href": "reference.html#geometry",
"body": "command syntax default does s s w,h 640,400 (or the input's size) size of the picture sf sf w,h size, also over an input picture se se swap the input's width and height rs rs fx[,fy] fy = fx resize the picture and its unit ss ss v the width unit of length, in pixels c c x,y the middle centre of the block cf cf [x0,y0,x1,y1] the whole picture tile a rectangle cfx cfx [x0,x1] the width tile a strip across cfy cfy [y0,y1] the height tile a strip down m m f 1 scale about the centre am amx amy am [n] n = 0 scale to fit the input picture (both, width, height) r r a 0 rotate by a degrees, clockwise rx ry rx, ry mirror left to right, top to bottom ar ar a 1 aspect of distributions aa aa aspect from the picture's size ia ia s 0 shear of distributions as as v kept value, no effect"
},
{
"kind": "section",
"title": "Lights and distributions",
"page": "Quick reference",
"text": "Command Syntax Default Does LC LC K start a light that moves the colour toward K LP LP x,y 0,0 (the centre) light position; y grows downward D D …",
"href": "reference.html#lights",
"body": "command syntax default does lc lc k start a light that moves the colour toward k lp lp x,y 0,0 (the centre) light position; y grows downward d d designator,p0[,p1,p2,p3] weight the light by a distribution id id designator,values weight by one minus the distribution od od designator,values lay the light over what is there cd cd k density of the pending light; negative darkens"
},
{
"kind": "section",
"title": "Colour",
"page": "Quick reference",
"text": "Command Syntax Default Does BC BC K black background colour BL BL K the background; in a block the enclosing level's base colour of the level BU BU K add the …",
"href": "reference.html#colour",
"body": "command syntax default does bc bc k black background colour bl bl k the background; in a block the enclosing level's base colour of the level bu bu k add the light, then add k cc cc k colour filter, × k ÷ 255: a tint uc uc k one colour in shades wl wl k stretch so that k becomes white ll ll k upper limit lb lb k lower limit th th k (th) threshold ex ex k (ex) keep the share toward k ed ed k,t key the pending layer rd rd k,t key the level ac ac k transparent black input colour of new pixels, as written fc fc [n] k n = 0 input colour by image number"
},
{
"kind": "section",
"title": "Blocks and layers",
"page": "Quick reference",
"text": "Command Syntax Does { } { … } a block: what it draws becomes the pending layer at } MM MM multiply the level by the layer's colour PM PM keep the level where …",
"href": "reference.html#layers",
"body": "command syntax does { } { … } a block: what it draws becomes the pending layer at } mm mm multiply the level by the layer's colour pm pm keep the level where the layer is nm rm nm, rm cut the layer's shape out of the level ow ow paint the layer over the level"
},
{
"kind": "section",
"title": "Values and gammas",
"page": "Quick reference",
"text": "Command Syntax Default Does G G g 1.8 gamma of the block's colours (and the first G: the output gamma) AG AG v the block's gamma gamma of the block's result OG …",
"href": "reference.html#gammas",
"body": "command syntax default does g g g 1.8 gamma of the block's colours (and the first g: the output gamma) ag ag v the block's gamma gamma of the block's result og og v the first g, else 1.8 output gamma gm gm k kept value, no effect; the number is required ao im fs ao v, im v, fs v kept values, no effect fw fw a[,b] b = a kept values, no effect"
},
{
"kind": "section",
"title": "Output settings",
"page": "Quick reference",
"text": "Command Syntax Default Does QL QL n 32, 64, 32 (5-6-5) levels of every channel; QL 256 keeps every byte value but 1, QL 0 switches the reduction off QLR QLG …",
"href": "reference.html#output",
"body": "command syntax default does ql ql n 32, 64, 32 (5-6-5) levels of every channel; ql 256 keeps every byte value but 1, ql 0 switches the reduction off qlr qlg qlb qlr n 32, 64, 32 levels of red, green, blue qd qd d 0 move the levels down by d steps qdr qdg qdb qdr d 0 the same for red, green, blue pq pq quantise the level now om om v 0 error diffusion × (v + 1); om -1 switches it off pg pg v 1 curve of the written bytes pl pr pl v, pr v kept values, no effect"
},
{
"kind": "section",
"title": "Image files",
"page": "Quick reference",
"text": "Command Syntax Default Does FI FI [n] the input picture as a layer (and a conversion) FB FB [n] the input colour as the block's base FL FL [n] limit by the …",
"href": "reference.html#images",
"body": "command syntax default does fi fi [n] the input picture as a layer (and a conversion) fb fb [n] the input colour as the block's base fl fl [n] limit by the input colour fg fg v the block's gamma gamma of input colours mr mr v 100% weight of the input layer te te [n] ask for the input picture without using it ri ri v 0 image number that messages show fe fe [n] only 0 or none af al bp ml os af, al, bp a,b, ml v, os [n] images in memory: not available fa fa [n] name assign an image file: not available"
},
{
"kind": "section",
"title": "Distribution designators",
"page": "Quick reference",
"text": "D F n d [P], p0 [, p1 [, p2 [, p3]]] — for example D G2C,12%. See Distributions for the chart and the formulas. Part Letters Meaning F function G Gauss, E the …",
"href": "reference.html#designators",
"body": "d f n d [p], p0 [, p1 [, p2 [, p3]]] — for example d g2c,12%. see distributions for the chart and the formulas. part letters meaning f function g gauss, e the same, m mask, h hole, r ring, f falloff, l logarithmic, i ramp down, p ramp up, q stepped disc, s sine, c cosine, b band (with c: rounded box) the shape; required n steepness 0 to 999 the exponent of the distance; 2 a bell, 0 the square root d direction c circle (the default), s square, h the horizontal distance (a vertical stripe), v the vertical distance (a horizontal band), u or t upward, b downward, l to the left, r to the right how the distance from the light is measured p periodic after the direction the shape repeats; the last non-zero value is the period p0 … p3 lengths widths and radii of the function; a second width makes an ellipse"
},
{
"kind": "section",
"title": "The command line",
"page": "Running the program",
"text": "plovane [OPTIONS] SCRIPT[.txt] [PICTURE.bmp|.png|.jpg] The arguments may come in any order. A name ending in .bmp or .BMP, or in .png, .jpg or .jpeg in any …",
"href": "running.html#command-line",
"body": "plovane [options] script[.txt] [picture.bmp|.png|.jpg] the arguments may come in any order. a name ending in .bmp or .bmp, or in .png, .jpg or .jpeg in any case (photo.jpg, photo.png), is the input picture; its bytes tell which of the three formats it is (see input pictures). any other name is the script. a script name without an extension gets .txt: plovane glow reads glow.txt. a name with another extension is read as written (plovane glow.ini). the script and the input picture must be regular files: a folder or a pipe of that name counts as a file that cannot be opened. both are read whole into memory, and are sized first: a script of more than 64 mib and an input picture's file of more than 1 gib are refused before a byte of them is read (\"source file too large\", \"picture file too large\"; exit code 1). without -o, the picture is written beside the script, with the script's name and .bmp: glow.txt and glow.ini both write glow.bmp, pictures/glow.txt writes pictures/glow.bmp. an existing file of that name is replaced, but never while another run is writing it: the picture is locked while it is written, and a second run that would write the same picture is refused with \"cannot open wr file\". an output that would replace the script itself (through a link, say) or the input picture is refused too. with two scripts, or two pictures, the last one counts. without arguments the program prints its usage text and ends. plovane mylight.txt # renders mylight.txt into mylight.bmp plovane mylight # the same plovane -o mylight.png mylight # the same picture as png plovane tint.txt photo.jpg # runs tint.txt over photo.jpg into tint.bmp plovane photo.bmp # plovane.txt beside the picture, into photo-cnv.bmp plovane -o - --format png glow | display # the png to another program plovane tint.txt photo.jpg -o tinted.jpg # a photo out as a photo, its profile and exif kept plovane --recipe tinted.jpg > again.txt # the script that made it"
},
{
"kind": "section",
"title": "Options",
"page": "Running the program",
"text": "Option Effect -o file, --output file, --output=file Writes the picture to file. Its extension picks the format: .bmp, .png, .jpg, .jpeg or .webp, in any case; …",
"href": "running.html#options",
"body": "option effect -o file, --output file, --output=file writes the picture to file. its extension picks the format: .bmp, .png, .jpg, .jpeg or .webp, in any case; any other is refused with exit code 1 before anything is written. -o - writes the picture to standard output (bmp, or the format --format names), and the console text then goes to standard error. --format format bmp, png, jpg (or jpeg) or webp. without -o: keeps the name made from the script (or the input picture) and changes only its extension, so plovane --format png glow writes glow.png and --format jpg glow.jpg. with -o it must agree with the name's extension. --quality n the quality of a jpeg or lossy webp, 1 to 100; 92 unless given. --lossless writes a lossless webp, whose pixels are exactly the bmp's. with any other format it is an option error. --strip a conversion's png, jpeg or webp carries neither the input's colour profile nor its exif. --keep-location a conversion keeps the gps block of the input's exif, which is otherwise dropped. --recipe picture prints the script that made picture (a png, jpeg or webp the program wrote), its bytes exactly and nothing else, on standard output, and ends with exit code 0; a picture that holds none gives \"plovane: picture holds no script\" on standard error and exit code 1. nothing is rendered. -q, --quiet a successful run prints nothing on standard output. a run that fails prints everything it prints without -q. --threads n, --threads=n renders with n threads, 1 to 256, as plovane_threads does (see environment); the option wins over the variable. --watch renders, then renders again whenever the script or the input picture changes (an editor's save is seen however it writes the file, also through a symbolic link: the folder the link leads to is watched too; when more changes come at once than the system can report, it renders again). each new picture replaces the old one whole, through a temporary file renamed over it, so an image viewer that reloads the picture always shows a complete one. a run that fails shows its error and the watch goes on, without a key prompt; ctrl-c ends the watch and leaves the terminal as it was. -h, --help prints the banner, the usage text, one line for the input picture (bmp, png or jpeg) and one for every option, and where the manual and the man page are installed, on standard output, and ends with exit code 0, without a key prompt. --version prints the banner's line, plovaner v1.93a, and ends with exit code 0. -k, /k accepted, and changes nothing. an argument --name or --name=value is a long option only when name is one of those above. any other argument that begins with - or / (and is no absolute path such as /home/me/glow.txt) is a group of letters, as it always was: -k, /k, -kk/- and a lone -- change nothing; h, q and o work inside a group as -h, -q and -o do, o taking the next argument (-qo glow.png); any other letter stops the program with \"option error. <x> code\" and exit code 1, so --no-such-option gives \"option error. 6e\". a missing or wrong value of -o, --output, --format or --threads is an option error whose message names the option."
},
{
"kind": "section",
"title": "PNG, JPEG and WebP output",
"page": "Running the program",
"text": "A PNG holds exactly the pixels the BMP would hold: 8-bit RGB, top row first. It carries the script that made it in a tEXt chunk with the keyword Plovane …",
"href": "running.html#png-output",
"body": "a png holds exactly the pixels the bmp would hold: 8-bit rgb, top row first. it carries the script that made it in a text chunk with the keyword plovane script, and the program's version in software, so a picture can be traced back to its recipe (identify -verbose glow.png shows both). a script that holds a nul byte, which a text chunk cannot, goes whole into a private chunk plsc instead. a jpeg is baseline with optimised huffman tables, its colour kept whole (4:4:4) at quality 90 and above, where the smooth gradients of light would band with halved colour, and halved both ways (4:2:0) below. its script is in comment (com) markers, each led by the line plovane script. a webp is lossy at the chosen quality, or lossless with --lossless; its script is in its xmp, as text where xml holds it byte for byte, else in base64. at the default quality 92 the three-glow picture (640 × 400) comes back at 38.3 db psnr as jpeg and 37.4 db as lossy webp: its error diffusion leaves every pixel a little noisy. a webp is at most 16383 pixels wide and high, a jpeg 65500; a larger picture is refused as soon as its size is known. plovane --recipe picture prints the script of any of the three, and that script renders the same picture again. a conversion's png, jpeg or webp carries what the input picture carries beside its pixels: its icc colour profile (png iccp, jpeg app2 markers, webp iccp), so that the converted pixels mean what the input's meant, and its exif (png exif, jpeg app1, webp exif), with its thumbnail dropped and, unless --keep-location is given, its gps block dropped, so a shared picture does not tell where the photo was taken. a jpeg input's orientation is set to 1, since its pixels were turned upright; a png's pixels are not turned, so its orientation stays. of two exif blocks in a jpeg, the first counts. --strip writes neither profile nor exif. the profiles are still not applied to the pixels: the values are carried through as they are. the rows are rendered bottom row first and a png stores the top row first, so the picture is kept in memory until it is written (in each of the three formats): 3 bytes a pixel, at most 1 gib (about 357 million pixels). a larger picture is refused before its first row with \"picture too large here\" and the advice to write it as bmp, which is written row by row and has no such limit. the file is written to a temporary file beside the target and renamed over it when complete, so no run leaves a broken picture; a signal that ends the program (ctrl-c, kill, a hang-up, a file-size limit) removes the temporary file first, and the old picture stays as it was. an existing picture keeps its permissions, and a symbolic link named as the output is written through: the temporary file goes beside the link's target. after esc the rows rendered so far are written and the rest of the picture is black. a conversion to png holds more: the input picture's file as it was read (at most 1 gib), the decoded input picture (4 bytes a pixel, 8 for a 16-bit png; with the decoder's own buffers at most 1 gib) and the png's picture (3 bytes a pixel, at most 1 gib), so up to about 3 gib at its largest, and about 8 bytes a pixel beside the input file for a picture of ordinary size."
},
{
"kind": "section",
"title": "Conversion mode",
"page": "Running the program",
"text": "With an input picture, the program reads the picture's header first: its width becomes the unit of length and its size the picture's size. Then the script is …",
"href": "running.html#conversion-mode",
"body": "with an input picture, the program reads the picture's header first: its width becomes the unit of length and its size the picture's size. then the script is compiled. if the script asks for the input picture (fi, fb, fl or te written without a number), every pixel of the input is run through the script and the result, of the input's size, is written as a 24-bit bmp. see image file commands. otherwise a new picture of the input's size is made, exactly as without an input picture. which pictures can be read is in input pictures. an output that would replace the input picture is refused. for a new picture of the input's size only the header and the first row need be in the file; a conversion reads every row, and one of a file that ends before its last row stops there with exit code 1 (see length)."
},
{
"kind": "section",
"title": "The fallback scripts",
"page": "Running the program",
"text": "When only a picture is named (plovane photo.bmp), the script is looked for: plovane.txt in the picture's folder; then plovane.ini in the folder of the program …",
"href": "running.html#fallback-scripts",
"body": "when only a picture is named (plovane photo.bmp), the script is looked for: plovane.txt in the picture's folder; then plovane.ini in the folder of the program itself. the console shows \"substituting script : name\" for the one found, or the two open errors and \"no source script (plovaner.txt/.ini) found.\" when there is none. the output is then named after the picture with -cnv: photo.bmp gives photo-cnv.bmp beside it. a picture name of eight or more characters is cut to its first 7 before -cnv is added: sunset01.bmp gives sunset0-cnv.bmp, sunset1.bmp gives sunset1-cnv.bmp. characters are counted, not bytes, so that a name in utf-8 is never cut inside a character: frühling.bmp gives frühlin-cnv.bmp."
},
{
"kind": "section",
"title": "The console",
"page": "Running the program",
"text": "Everything the program shows goes to standard output (only the warnings about PLOVANE_THREADS and PLOVANE_SIMD go to standard error): the banner Plovaner …",
"href": "running.html#console",
"body": "everything the program shows goes to standard output (only the warnings about plovane_threads and plovane_simd go to standard error): the banner plovaner v1.93a; the name of the script and the echo of the script as it is read: each command with the values it stored (see commands), comments left out; then the number of operations, such as (4 func.), and the name of the picture, => glow.bmp; in conversion mode, before that, the picture read and its size, and the kind of bmp; the progress line left 199 lines, counting the rows still to do, rewritten in place. press esc while the picture is being drawn to stop: the rows written so far stay in the file (its header still announces the whole size) and the program ends normally, with exit code 0, unless the last of those rows then fail to reach the file (a full disk): that is a failed write, exit code 1. other keys are ignored, and so are the keys that send several bytes (arrows, function keys); an esc typed together with other keys, in the time one row takes, still stops. after an error, the message is followed by the key prompt << hit any key to quit >>, and the program waits for one key, only when its input is a terminal; run from a script, a pipe or with input from /dev/null, or in the background, it ends at once. the usage text ends with the same prompt. four errors end the program at once instead, without the prompt: an output that cannot be created, a failed write, an input picture that ends before its last row, and a distribution function that does not exist. while it draws, the program reads single keys from the terminal, without echo. when it is ended by a signal instead (ctrl-c, a hang-up, kill), it first puts the terminal back as it found it, then ends by that signal. it changes the terminal only while it runs in the foreground: started in the background (plovane glow.txt &) it draws without looking for esc and is never stopped by the terminal. ctrl-z gives the terminal back its echo and line editing before the program stops; after fg it reads keys again, after bg it draws to the end in the background. if the program is started with standard input, output or error closed (plovane glow.txt >&-), it opens /dev/null in their place, so that nothing it prints gets into the picture. a picture for a standard output that was closed (plovane glow.txt -o - >&-) would be lost there: that run ends with \"cannot open wr file : -\" and exit code 1."
},
{
"kind": "section",
"title": "Environment",
"page": "Running the program",
"text": "PLOVANE_THREADS The number of threads that draw rows of the picture. By default the program uses as many as there are CPUs it may run on (its CPU affinity, so …",
"href": "running.html#environment",
"body": "plovane_threads the number of threads that draw rows of the picture. by default the program uses as many as there are cpus it may run on (its cpu affinity, so taskset is honoured). a positive whole number n from 1 to 256, in digits alone as --threads takes it, sets the count: n threads draw the rows, and 1 draws everything on the program's own thread. anything else, such as an empty value, 0, a number above 256, a sign, blanks or a word, prints the warning plovane: plovane_threads=\"value\" is not a whole number from 1 to 256; using n on standard error and uses the default. the picture is the same, byte for byte, with any number of threads. plovane_simd the vector instructions the program draws and diffuses the picture with: sixteen pixels of a row at a time, and sixteen rows of diffusion at a time. by default it uses the widest the processor has. avx512, avx2 or sse2 asks for that set, and off for none (each pixel alone, one row after the other); a set the processor lacks prints the warning plovane: plovane_simd=\"value\": this processor lacks it; using level and anything else plovane: plovane_simd=\"value\" is not off, sse2, avx2 or avx512; using level, both on standard error, and the widest set the processor has is used. the picture is the same, byte for byte, with every set."
},
{
"kind": "section",
"title": "Exit codes",
"page": "Running the program",
"text": "Code When 0 a complete run; a run stopped with ESC; the usage text (no arguments) 1 every error: an option error, a script that cannot be opened, an error in …",
"href": "running.html#exit-codes",
"body": "code when 0 a complete run; a run stopped with esc; the usage text (no arguments) 1 every error: an option error, a script that cannot be opened, an error in the script, no fallback script, an input picture that cannot be opened or read, an output that would replace the input picture or the script, a picture size that is invalid or wider than 34,636,832 pixels, an unknown distribution function, an output that cannot be created (or that another run is writing), a failed write (a full disk, also when the last bytes fail to reach the file, after esc too), an input picture that ends before its last row each error and its message is in messages."
},
{
"kind": "section",
"title": "The usage text",
"page": "Running the program",
"text": "Without arguments the program shows: Plovaner V1.93a Usage Plovane <sourcefilename> [<BMPfilename>] Source Description S ###,### Size of generating BMP Image …",
"href": "running.html#usage",
"body": "without arguments the program shows: plovaner v1.93a usage plovane <sourcefilename> [<bmpfilename>] source description s ###,### size of generating bmp image bc ##,##,## background color fi file image import lc ##,##,## light color lp ##(%),##(%) light position d &&&,##(%),##(%), ... distribution of light &&& = g6c,h2b,m2b etc. (see below) g:gauss h:hole m:mask ---- function 0-99 ---- steepness c:circle h:horiz. v:vert. -- direction (see html-manual files for details.) << hit any key to quit >> the html manual it names is this one."
},
{
"kind": "section",
"title": "A picture step by step",
"page": "A picture step by step",
"text": "This page builds one picture, a sunset over the sea, in three steps. Each step adds a few lines to the script before it; the picture under each script is what …",
"href": "tutorial.html",
"body": "this page builds one picture, a sunset over the sea, in three steps. each step adds a few lines to the script before it; the picture under each script is what it renders."
},
{
"kind": "section",
"title": "A sky",
"page": "A picture step by step",
"text": "BC gives the whole picture the colour of the night sky. LC starts a light of a lighter blue, LP puts it 40% of the width below the centre (below the bottom …",
"href": "tutorial.html#sky",
"body": "bc gives the whole picture the colour of the night sky. lc starts a light of a lighter blue, lp puts it 40% of the width below the centre (below the bottom edge), and d g2u,30% shapes it: a gaussian (g, steepness 2) measured upward (u) from the light, so that it is full below the light and fades out upward over about 30% of the width. ' step 1: a sky that grows lighter toward the horizon. s 320,200 bc 10,14,40 lc 40,60,130 lp 0,40% d g2u,30% open in the playground a new picture comes out in the levels of a 16-bit display, 5-6-5: 32 levels of red and blue and 64 of green, with the error spread to the neighbouring pixels, so a dim, smooth sky shows a fine grain. unless the script says ql 256, which keeps every byte value (see quantisation): 5-6-5 levels, the default ' a dim sky in the default levels: 32 of red and blue, 64 of green, the error spread around. s 320,120 bc 6,8,24 lc 40,60,130 lp 0,60% d g2u,60% open in the playground ql 256: every byte value ' the same sky with every byte value kept. ql 256 s 320,120 bc 6,8,24 lc 40,60,130 lp 0,60% d g2u,60% open in the playground"
},
{
"kind": "section",
"title": "A sun",
"page": "A picture step by step",
"text": "Two more lights: a wide orange glow (G2C, circular), and the sun itself, a mask (M) with a radius of 5% and a soft edge of 1%. The sun has no LP of its own: it …",
"href": "tutorial.html#sun",
"body": "two more lights: a wide orange glow (g2c, circular), and the sun itself, a mask (m) with a radius of 5% and a soft edge of 1%. the sun has no lp of its own: it sits where the glow was put, because the light position carries over to the next light. where lights overlap their colours add up. ' step 2: a sun low in the sky, with a wide glow around it. s 320,200 bc 10,14,40 lc 40,60,130 lp 0,40% d g2u,30% lc 255,140,60 lp 0,15% d g2c,25% lc 255,235,200 d m6c,5%,1% open in the playground"
},
{
"kind": "section",
"title": "The sea and its ripples",
"page": "A picture step by step",
"text": "The sea is a dark light laid over everything below the horizon with OD: M99U,0,0.2% is a mask that is full on the far side of the light (below it, for the …",
"href": "tutorial.html#sea",
"body": "the sea is a dark light laid over everything below the horizon with od: m99u,0,0.2% is a mask that is full on the far side of the light (below it, for the direction u) and falls to 0 within 0.2% above it, a sharp horizon. the reflection is a light weighted by four distributions that multiply: the same mask (only below the horizon), a narrow vertical stripe under the sun (g2h,6%), a fade downward (g2v,15%) and periodic bands every 2% of the width (g2vp,0.3%,2%), the ripples. ' step 3: the sea laid over the sky below the horizon, and the sun's rippled reflection. s 320,200 bc 10,14,40 lc 40,60,130 lp 0,40% d g2u,30% lc 255,140,60 lp 0,15% d g2c,25% lc 255,235,200 d m6c,5%,1% lc 5,10,30 lp 0,20% od m99u,0,0.2% lc 255,180,120 d m99u,0,0.2% d g2h,6% d g2v,15% d g2vp,0.3%,2% open in the playground from here, see concepts for how lights, layers and blocks work, and commands for everything else a script can do."
},
{
"kind": "command",
"title": "AL",
"text": "images in memory: not available",
"href": "cmd-images.html#cmd-AL",
"body": "images in memory: not available"
},
{
"kind": "command",
"title": "AMX [n]",
"text": "scale to the input picture's width",
"href": "cmd-geometry.html#cmd-AMX",
"body": "scale to the input picture's width"
},
{
"kind": "command",
"title": "AMY [n]",
"text": "scale to the input picture's height",
"href": "cmd-geometry.html#cmd-AMY",
"body": "scale to the input picture's height"
},
{
"kind": "command",
"title": "BP a,b",
"text": "images in memory: not available",
"href": "cmd-images.html#cmd-BP",
"body": "images in memory: not available"
},
{
"kind": "command",
"title": "ML v",
"text": "images in memory: not available",
"href": "cmd-images.html#cmd-ML",
"body": "images in memory: not available"
},
{
"kind": "command",
"title": "OS [n]",
"text": "images in memory: not available",
"href": "cmd-images.html#cmd-OS",
"body": "images in memory: not available"
},
{
"kind": "command",
"title": "QDB d",
"text": "shift of the blue levels",
"href": "cmd-output.html#cmd-QDB",
"body": "shift of the blue levels"
},
{
"kind": "command",
"title": "QDG d",
"text": "shift of the green levels",
"href": "cmd-output.html#cmd-QDG",
"body": "shift of the green levels"
},
{
"kind": "command",
"title": "QDR d",
"text": "shift of the red levels",
"href": "cmd-output.html#cmd-QDR",
"body": "shift of the red levels"
},
{
"kind": "command",
"title": "QLB n",
"text": "number of blue levels",
"href": "cmd-output.html#cmd-QLB",
"body": "number of blue levels"
},
{
"kind": "command",
"title": "QLG n",
"text": "number of green levels",
"href": "cmd-output.html#cmd-QLG",
"body": "number of green levels"
},
{
"kind": "command",
"title": "QLR n",
"text": "number of red levels",
"href": "cmd-output.html#cmd-QLR",
"body": "number of red levels"
},
{
"kind": "command",
"title": "RM",
"text": "the same as NM",
"href": "cmd-blocks.html#cmd-RM",
"body": "the same as nm"
},
{
"kind": "command",
"title": "RY",
"text": "mirror top to bottom",
"href": "cmd-geometry.html#cmd-RY",
"body": "mirror top to bottom"
},
{
"kind": "function",
"title": "G Gauss",
"text": "Gauss: exp(−(t/p0)n), and exactly 0 where (t/p0)n passes 10 (at t ≈ 3.16 p0 for n = 2)",
"href": "distributions.html#fn-G",
"body": "g gauss width: the value is 1/e at t = p0 second width (ellipse)  exp(−(t/p0)n), and exactly 0 where (t/p0)n passes 10 (at t ≈ 3.16 p0 for n = 2) g2,25%"
},
{
"kind": "function",
"title": "E the same as G",
"text": "the same as G: as G, 0 where (t/p0)n passes 10",
"href": "distributions.html#fn-E",
"body": "e the same as g width second width  as g, 0 where (t/p0)n passes 10 e2,25%"
},
{
"kind": "function",
"title": "M mask",
"text": "mask: 1 up to p0, then exp(−((t−p0)/p1)n)",
"href": "distributions.html#fn-M",
"body": "m mask radius of the full disc width of the edge  1 up to p0, then exp(−((t−p0)/p1)n) m2,15%,10%"
},
{
"kind": "function",
"title": "H hole",
"text": "hole: 0 at the centre rising to 1 at p0: exp(−((p0−t)/p1)n), 1 from p0 on",
"href": "distributions.html#fn-H",
"body": "h hole radius of the hole width of the edge  0 at the centre rising to 1 at p0: exp(−((p0−t)/p1)n), 1 from p0 on h2,25%,10%"
},
{
"kind": "function",
"title": "R ring",
"text": "ring: exp(−(|t−p0|/width)n), the width of the side t is on",
"href": "distributions.html#fn-R",
"body": "r ring radius of the crest width inside width outside exp(−(|t−p0|/width)n), the width of the side t is on r2,25%,8%,8%"
},
{
"kind": "function",
"title": "F falloff",
"text": "falloff: 1 / (1 + (t/p0)n)",
"href": "distributions.html#fn-F",
"body": "f falloff width: the value is 1/2 at p0 second width  1 / (1 + (t/p0)n) f2,15%"
},
{
"kind": "function",
"title": "L logarithmic",
"text": "logarithmic: (1 − ln((t+p0)/p0) / ln((p1+p0)/p0))n, negative beyond the range",
"href": "distributions.html#fn-L",
"body": "l logarithmic scale range: 0 at t = p1 (2048 when 0)  (1 − ln((t+p0)/p0) / ln((p1+p0)/p0))n, negative beyond the range l1,2%,40%"
},
{
"kind": "function",
"title": "I ramp down",
"text": "ramp down: (1 − t/p0)n, 0 beyond p0",
"href": "distributions.html#fn-I",
"body": "i ramp down radius where the value reaches 0 second width  (1 − t/p0)n, 0 beyond p0 i1,40%"
},
{
"kind": "function",
"title": "P ramp up",
"text": "ramp up: (t/p0)n, 1 beyond p0",
"href": "distributions.html#fn-P",
"body": "p ramp up radius where the value reaches 1 second width  (t/p0)n, 1 beyond p0 p1,40%"
},
{
"kind": "function",
"title": "Q stepped disc",
"text": "stepped disc: 1 − (t/p0)n rounded up to whole steps, 0 beyond p0",
"href": "distributions.html#fn-Q",
"body": "q stepped disc radius number of steps  1 − (t/p0)n rounded up to whole steps, 0 beyond p0 q1,40%,4"
},
{
"kind": "function",
"title": "S sine",
"text": "sine: sin(90° × t/p0)n",
"href": "distributions.html#fn-S",
"body": "s sine quarter period second width  sin(90° × t/p0)n s2,10%"
},
{
"kind": "function",
"title": "C cosine",
"text": "cosine: cos(90° × t/p0)n",
"href": "distributions.html#fn-C",
"body": "c cosine quarter period second width  cos(90° × t/p0)n c2,10%"
},
{
"kind": "function",
"title": "B band",
"text": "band: exp(−(|1 − t/p0| / p1)n)",
"href": "distributions.html#fn-B",
"body": "b band radius of the crest width, as a share of p0  exp(−(|1 − t/p0| / p1)n) b2,25%,20%"
},
{
"kind": "option",
"title": "-o file, --output file, --output=file",
"text": "Writes the picture to file. Its extension picks the format: .bmp, .png, .jpg, .jpeg or .webp, in any case; any other is refused with exit code 1 before …",
"href": "running.html#options",
"body": "writes the picture to file. its extension picks the format: .bmp, .png, .jpg, .jpeg or .webp, in any case; any other is refused with exit code 1 before anything is written. -o - writes the picture to standard output (bmp, or the format --format names), and the console text then goes to standard error."
},
{
"kind": "option",
"title": "--format format",
"text": "bmp, png, jpg (or jpeg) or webp. Without -o: keeps the name made from the script (or the input picture) and changes only its extension, so plovane --format png …",
"href": "running.html#options",
"body": "bmp, png, jpg (or jpeg) or webp. without -o: keeps the name made from the script (or the input picture) and changes only its extension, so plovane --format png glow writes glow.png and --format jpg glow.jpg. with -o it must agree with the name's extension."
},
{
"kind": "option",
"title": "--quality n",
"text": "The quality of a JPEG or lossy WebP, 1 to 100; 92 unless given.",
"href": "running.html#options",
"body": "the quality of a jpeg or lossy webp, 1 to 100; 92 unless given."
},
{
"kind": "option",
"title": "--lossless",
"text": "Writes a lossless WebP, whose pixels are exactly the BMP's. With any other format it is an option error.",
"href": "running.html#options",
"body": "writes a lossless webp, whose pixels are exactly the bmp's. with any other format it is an option error."
},
{
"kind": "option",
"title": "--strip",
"text": "A conversion's PNG, JPEG or WebP carries neither the input's colour profile nor its EXIF.",
"href": "running.html#options",
"body": "a conversion's png, jpeg or webp carries neither the input's colour profile nor its exif."
},
{
"kind": "option",
"title": "--keep-location",
"text": "A conversion keeps the GPS block of the input's EXIF, which is otherwise dropped.",
"href": "running.html#options",
"body": "a conversion keeps the gps block of the input's exif, which is otherwise dropped."
},
{
"kind": "option",
"title": "--recipe picture",
"text": "Prints the script that made picture (a PNG, JPEG or WebP the program wrote), its bytes exactly and nothing else, on standard output, and ends with exit code 0; …",
"href": "running.html#options",
"body": "prints the script that made picture (a png, jpeg or webp the program wrote), its bytes exactly and nothing else, on standard output, and ends with exit code 0; a picture that holds none gives \"plovane: picture holds no script\" on standard error and exit code 1. nothing is rendered."
},
{
"kind": "option",
"title": "-q, --quiet",
"text": "A successful run prints nothing on standard output. A run that fails prints everything it prints without -q.",
"href": "running.html#options",
"body": "a successful run prints nothing on standard output. a run that fails prints everything it prints without -q."
},
{
"kind": "option",
"title": "--threads n, --threads=n",
"text": "Renders with n threads, 1 to 256, as PLOVANE_THREADS does (see Environment); the option wins over the variable.",
"href": "running.html#options",
"body": "renders with n threads, 1 to 256, as plovane_threads does (see environment); the option wins over the variable."
},
{
"kind": "option",
"title": "--watch",
"text": "Renders, then renders again whenever the script or the input picture changes (an editor's save is seen however it writes the file, also through a symbolic …",
"href": "running.html#options",
"body": "renders, then renders again whenever the script or the input picture changes (an editor's save is seen however it writes the file, also through a symbolic link: the folder the link leads to is watched too; when more changes come at once than the system can report, it renders again). each new picture replaces the old one whole, through a temporary file renamed over it, so an image viewer that reloads the picture always shows a complete one. a run that fails shows its error and the watch goes on, without a key prompt; ctrl-c ends the watch and leaves the terminal as it was."
},
{
"kind": "option",
"title": "-h, --help",
"text": "Prints the banner, the usage text, one line for the input picture (BMP, PNG or JPEG) and one for every option, and where the manual and the man page are …",
"href": "running.html#options",
"body": "prints the banner, the usage text, one line for the input picture (bmp, png or jpeg) and one for every option, and where the manual and the man page are installed, on standard output, and ends with exit code 0, without a key prompt."
},
{
"kind": "option",
"title": "--version",
"text": "Prints the banner's line, Plovaner V1.93a, and ends with exit code 0.",
"href": "running.html#options",
"body": "prints the banner's line, plovaner v1.93a, and ends with exit code 0."
},
{
"kind": "option",
"title": "-k, /K",
"text": "Accepted, and changes nothing.",
"href": "running.html#options",
"body": "accepted, and changes nothing."
},
{
"kind": "message",
"title": "Option Error. <x> code",
"text": "An option group (an argument starting with - or / that is no long option) holds a letter other than K, h, q and o; code is its character code in hexadecimal.",
"href": "messages.html#files",
"body": "an option group (an argument starting with - or / that is no long option) holds a letter other than k, h, q and o; code is its character code in hexadecimal."
},
{
"kind": "message",
"title": "Option Error. -o needs a file name",
"text": "-o (or --output= with nothing after it) is the last argument.",
"href": "messages.html#files",
"body": "-o (or --output= with nothing after it) is the last argument."
},
{
"kind": "message",
"title": "Option Error. --name needs a value",
"text": "--output, --format or --threads is the last argument.",
"href": "messages.html#files",
"body": "--output, --format or --threads is the last argument."
},
{
"kind": "message",
"title": "Option Error. --name takes no value",
"text": "--help=, --version=, --quiet= or --watch= with a value.",
"href": "messages.html#files",
"body": "--help=, --version=, --quiet= or --watch= with a value."
},
{
"kind": "message",
"title": "Option Error. --format takes bmp, png, jpg or webp : value",
"text": "--format with another format.",
"href": "messages.html#files",
"body": "--format with another format."
},
{
"kind": "message",
"title": "Option Error. --quality takes a whole number from 1 to 100 : value",
"text": "--quality out of range or not a number.",
"href": "messages.html#files",
"body": "--quality out of range or not a number."
},
{
"kind": "message",
"title": "Option Error. --lossless is for WebP output only : name",
"text": "--lossless with a BMP, PNG or JPEG output.",
"href": "messages.html#files",
"body": "--lossless with a bmp, png or jpeg output."
},
{
"kind": "message",
"title": "Option Error. --threads takes a whole number from 1 to 256 : value",
"text": "--threads with another value.",
"href": "messages.html#files",
"body": "--threads with another value."
},
{
"kind": "message",
"title": "Option Error. the output name must end in .bmp, .png, .jpg, .jpeg or .webp : name",
"text": "-o with a name of another extension, or none.",
"href": "messages.html#files",
"body": "-o with a name of another extension, or none."
},
{
"kind": "message",
"title": "Option Error. --format f does not match the output name : name",
"text": "-o and --format name different formats.",
"href": "messages.html#files",
"body": "-o and --format name different formats."
},
{
"kind": "message",
"title": "Watching for changes (Ctrl-C ends).",
"text": "With --watch, after each render: the program waits for the script or the input picture to change.",
"href": "messages.html#files",
"body": "with --watch, after each render: the program waits for the script or the input picture to change."
},
{
"kind": "message",
"title": "Cannot watch the files for changes.",
"text": "With --watch: the system gives no file watch (inotify). Exit code 1.",
"href": "messages.html#files",
"body": "with --watch: the system gives no file watch (inotify). exit code 1."
},
{
"kind": "message",
"title": "Cannot watch the files for changes : folder",
"text": "With --watch: the folder of the script or of the input picture cannot be watched. Exit code 1.",
"href": "messages.html#files",
"body": "with --watch: the folder of the script or of the input picture cannot be watched. exit code 1."
},
{
"kind": "message",
"title": "Cannot open source file (RD) : name",
"text": "The script cannot be read: it does not exist, is not readable, is no plain file (a folder, for example), or no script was named.",
"href": "messages.html#files",
"body": "the script cannot be read: it does not exist, is not readable, is no plain file (a folder, for example), or no script was named."
},
{
"kind": "message",
"title": "No Source Script (PLOVANER.TXT/.INI) Found.",
"text": "Only a picture was named and neither fallback script exists (the two open errors above it name the files tried).",
"href": "messages.html#files",
"body": "only a picture was named and neither fallback script exists (the two open errors above it name the files tried)."
},
{
"kind": "message",
"title": "Substituting Script : name",
"text": "Not an error: the fallback script used.",
"href": "messages.html#files",
"body": "not an error: the fallback script used."
},
{
"kind": "message",
"title": "Source file too large (more than 64 MiB) : name",
"text": "The script's file is larger than 64 MiB, far more than any script; it is refused from its size, before a byte of it is read.",
"href": "messages.html#files",
"body": "the script's file is larger than 64 mib, far more than any script; it is refused from its size, before a byte of it is read."
},
{
"kind": "message",
"title": "Picture file too large (more than 1024 MiB) : name",
"text": "The input picture's file is larger than 1 GiB, the most a picture may take in memory; it is refused from its size, before a byte of it is read.",
"href": "messages.html#files",
"body": "the input picture's file is larger than 1 gib, the most a picture may take in memory; it is refused from its size, before a byte of it is read."
},
{
"kind": "message",
"title": "Cannot open RD file : name",
"text": "The input picture cannot be read: it does not exist, is not readable or is no regular file, such as a folder or a pipe (followed by ErrCode=-1).",
"href": "messages.html#files",
"body": "the input picture cannot be read: it does not exist, is not readable or is no regular file, such as a folder or a pipe (followed by errcode=-1)."
},
{
"kind": "message",
"title": "Buffering failed.(RD)",
"text": "The input picture's read buffer could not be set up.",
"href": "messages.html#files",
"body": "the input picture's read buffer could not be set up."
},
{
"kind": "message",
"title": "Cannot open WR file : name",
"text": "The picture cannot be created: the folder does not exist or is not writable, the name is a folder, or another run is writing the same picture (the picture is locked while it is written); with -o -, standard output was closed when the program started. Exit code 1, no prompt.",
"href": "messages.html#files",
"body": "the picture cannot be created: the folder does not exist or is not writable, the name is a folder, or another run is writing the same picture (the picture is locked while it is written); with -o -, standard output was closed when the program started. exit code 1, no prompt."
},
{
"kind": "message",
"title": "Buffering failed.(WR)",
"text": "The picture's write buffer could not be set up. Exit code 1, no prompt.",
"href": "messages.html#files",
"body": "the picture's write buffer could not be set up. exit code 1, no prompt."
},
{
"kind": "message",
"title": "File writing error.(or Disk full)",
"text": "Writing the picture failed, usually on a full disk, during the rows or when the last bytes are flushed to the file at the end (also after ESC). The file keeps what was written. Exit code 1, no prompt.",
"href": "messages.html#files",
"body": "writing the picture failed, usually on a full disk, during the rows or when the last bytes are flushed to the file at the end (also after esc). the file keeps what was written. exit code 1, no prompt."
},
{
"kind": "message",
"title": "Output file would overwrite the input BMP : name",
"text": "The output name is the input picture (a script named after the picture, in the same folder); PNG or JPEG in place of BMP for an input of that format.",
"href": "messages.html#files",
"body": "the output name is the input picture (a script named after the picture, in the same folder); png or jpeg in place of bmp for an input of that format."
},
{
"kind": "message",
"title": "Output file would overwrite the script : name",
"text": "The output name is the script itself (for example through a link).",
"href": "messages.html#files",
"body": "the output name is the script itself (for example through a link)."
},
{
"kind": "message",
"title": "Invalid picture size (w,h).",
"text": "The size is below 1 × 1, or too large for a BMP file.",
"href": "messages.html#files",
"body": "the size is below 1 × 1, or too large for a bmp file."
},
{
"kind": "message",
"title": "Memory getting failed.",
"text": "The memory for the operations or for the rows of the picture cannot be had; or the picture (or the input picture converted) is wider than 34,636,832 pixels, which is refused before the output is created.",
"href": "messages.html#files",
"body": "the memory for the operations or for the rows of the picture cannot be had; or the picture (or the input picture converted) is wider than 34,636,832 pixels, which is refused before the output is created."
},
{
"kind": "message",
"title": "Picture too large here (w,h).",
"text": "A PNG, JPEG or WebP output of more than 357,913,941 pixels (3 bytes each, 1 GiB), which would have to be held in memory whole; followed by \"A PNG is held in memory whole, 1 GiB at most: write a picture this large as BMP.\" (for a JPEG or WebP: \"A JPEG or WebP is made from the picture held in memory whole, 1 GiB at most: write a picture this large as BMP.\"). Also from a program that uses Plovane as a library (the playground, for one) and limits the size of a picture.",
"href": "messages.html#files",
"body": "a png, jpeg or webp output of more than 357,913,941 pixels (3 bytes each, 1 gib), which would have to be held in memory whole; followed by \"a png is held in memory whole, 1 gib at most: write a picture this large as bmp.\" (for a jpeg or webp: \"a jpeg or webp is made from the picture held in memory whole, 1 gib at most: write a picture this large as bmp.\"). also from a program that uses plovane as a library (the playground, for one) and limits the size of a picture."
},
{
"kind": "message",
"title": "A format picture is at most n pixels wide and high: write this one as PNG or BMP.",
"text": "A WebP output wider or higher than 16383 pixels, or a JPEG one than 65500, refused when the render begins to write it; then \"File writing error.(or Disk full)\" and exit code 1.",
"href": "messages.html#files",
"body": "a webp output wider or higher than 16383 pixels, or a jpeg one than 65500, refused when the render begins to write it; then \"file writing error.(or disk full)\" and exit code 1."
},
{
"kind": "message",
"title": "Cannot encode the picture : reason",
"text": "The PNG, JPEG or WebP encoder failed at the end of the render (the encoder's reason, most often memory); then \"File writing error.(or Disk full)\" and exit code 1, and the old file stays as it was.",
"href": "messages.html#files",
"body": "the png, jpeg or webp encoder failed at the end of the render (the encoder's reason, most often memory); then \"file writing error.(or disk full)\" and exit code 1, and the old file stays as it was."
},
{
"kind": "message",
"title": "plovane: picture holds no script",
"text": "On standard error, from --recipe: the picture is no PNG, JPEG or WebP that this program wrote, or its script was removed. Exit code 1.",
"href": "messages.html#files",
"body": "on standard error, from --recipe: the picture is no png, jpeg or webp that this program wrote, or its script was removed. exit code 1."
},
{
"kind": "message",
"title": "plovane: cannot read the picture name",
"text": "On standard error, from --recipe: the picture cannot be opened as a regular file. Exit code 1.",
"href": "messages.html#files",
"body": "on standard error, from --recipe: the picture cannot be opened as a regular file. exit code 1."
},
{
"kind": "message",
"title": "plovane: the script could not be written",
"text": "On standard error, from --recipe: standard output refused the script's bytes. Exit code 1.",
"href": "messages.html#files",
"body": "on standard error, from --recipe: standard output refused the script's bytes. exit code 1."
},
{
"kind": "message",
"title": "plovane: PLOVANE_THREADS=\"value\" is not a whole number from 1 to 256; using n",
"text": "A warning on standard error, not an error: the variable PLOVANE_THREADS holds no whole number from 1 to 256 in digits alone (the rule of --threads); the program uses n threads, as many as it may run on.",
"href": "messages.html#files",
"body": "a warning on standard error, not an error: the variable plovane_threads holds no whole number from 1 to 256 in digits alone (the rule of --threads); the program uses n threads, as many as it may run on."
},
{
"kind": "message",
"title": "plovane: PLOVANE_SIMD=\"value\": this processor lacks it; using level",
"text": "A warning on standard error, not an error: PLOVANE_SIMD asks for vector instructions this processor does not have; the program uses the widest it has.",
"href": "messages.html#files",
"body": "a warning on standard error, not an error: plovane_simd asks for vector instructions this processor does not have; the program uses the widest it has."
},
{
"kind": "message",
"title": "plovane: PLOVANE_SIMD=\"value\" is not off, sse2, avx2 or avx512; using level",
"text": "A warning on standard error, not an error: PLOVANE_SIMD holds none of the four names; the program uses the widest set the processor has.",
"href": "messages.html#files",
"body": "a warning on standard error, not an error: plovane_simd holds none of the four names; the program uses the widest set the processor has."
},
{
"kind": "message",
"title": "ErrCode=n",
"text": "The input picture cannot be read or is of a kind the program does not read; n says why.",
"href": "messages.html#files",
"body": "the input picture cannot be read or is of a kind the program does not read; n says why."
},
{
"kind": "message",
"title": "Syntax: Unexpected Command or String : xy <line n>",
"text": "x is the first letter, which starts no command here; y is the character after the whole command word, that is after the capital and the lower-case letters that follow it (BackX shows BX, LightQ shows LQ; control characters are shown as hexadecimal, such as 0Dh, and the end of the script as FFFFh). For a letter that starts no command at all (X, Z) and for other characters, such as a stray ,, y is a space; after a / it is the character that follows (/x). Causes: a lower-case first letter (bc), a stray , or = after a command without parameters (RX , RY), after { or } or at the start of the script, Te, a T followed by anything but E, H or h, or a % after a number that takes none (QL 50% shows %).",
"href": "messages.html#script-errors",
"body": "x is the first letter, which starts no command here; y is the character after the whole command word, that is after the capital and the lower-case letters that follow it (backx shows bx, lightq shows lq; control characters are shown as hexadecimal, such as 0dh, and the end of the script as ffffh). for a letter that starts no command at all (x, z) and for other characters, such as a stray ,, y is a space; after a / it is the character that follows (/x). causes: a lower-case first letter (bc), a stray , or = after a command without parameters (rx , ry), after { or } or at the start of the script, te, a t followed by anything but e, h or h, or a % after a number that takes none (ql 50% shows %)."
},
{
"kind": "message",
"title": "Unexpected Number Description. <line n>",
"text": "A number where a command was expected: a parameter too many, such as a fifth value of D or a third of LP.",
"href": "messages.html#script-errors",
"body": "a number where a command was expected: a parameter too many, such as a fifth value of d or a third of lp."
},
{
"kind": "message",
"title": "No parameter found. <line n>",
"text": "A command's first parameter is missing or is not a number.",
"href": "messages.html#script-errors",
"body": "a command's first parameter is missing or is not a number."
},
{
"kind": "message",
"title": "2nd parameter not found. <line n>",
"text": "The second value (of a colour or a position) is missing.",
"href": "messages.html#script-errors",
"body": "the second value (of a colour or a position) is missing."
},
{
"kind": "message",
"title": "3rd parameter not found. <line n>",
"text": "A colour has only two values.",
"href": "messages.html#script-errors",
"body": "a colour has only two values."
},
{
"kind": "message",
"title": "4th parameter not found. <line n>",
"text": "ED or RD without their tolerance; FC with a number in parentheses but not three colour values.",
"href": "messages.html#script-errors",
"body": "ed or rd without their tolerance; fc with a number in parentheses but not three colour values."
},
{
"kind": "message",
"title": "No hex parameter found. <line n>",
"text": "# is not followed by a hexadecimal digit.",
"href": "messages.html#script-errors",
"body": "# is not followed by a hexadecimal digit."
},
{
"kind": "message",
"title": "Hex parameter too short. <line n>",
"text": "A # colour with fewer than six digits (two for a single value).",
"href": "messages.html#script-errors",
"body": "a # colour with fewer than six digits (two for a single value)."
},
{
"kind": "message",
"title": "Parameter confliction. <line n>",
"text": "FC mixing its forms, such as FC 2 (#FF8000) or FC 50% #FF8000, so that the image number and the colour cannot be told apart.",
"href": "messages.html#script-errors",
"body": "fc mixing its forms, such as fc 2 (#ff8000) or fc 50% #ff8000, so that the image number and the colour cannot be told apart."
},
{
"kind": "message",
"title": "Cannot assure parameter number (3 or 4). <line n>",
"text": "A warning, not an error: FC with four plain numbers takes the first as the image number.",
"href": "messages.html#script-errors",
"body": "a warning, not an error: fc with four plain numbers takes the first as the image number."
},
{
"kind": "message",
"title": "Level Nesting Over. <line n>",
"text": "More than 15 blocks { inside each other.",
"href": "messages.html#script-errors",
"body": "more than 15 blocks { inside each other."
},
{
"kind": "message",
"title": "Level Under Zero. <line n>",
"text": "A } without its {.",
"href": "messages.html#script-errors",
"body": "a } without its {."
},
{
"kind": "message",
"title": "Level nest remaining at EOF. <line n>",
"text": "A { is not closed at the end of the script.",
"href": "messages.html#script-errors",
"body": "a { is not closed at the end of the script."
},
{
"kind": "message",
"title": "No Function Type Assigned. <line n>",
"text": "The designator of D, ID or OD does not start with a capital letter (D g2C).",
"href": "messages.html#script-errors",
"body": "the designator of d, id or od does not start with a capital letter (d g2c)."
},
{
"kind": "message",
"title": "No Function Number Assigned. <line n>",
"text": "The function letter is not followed by a digit (D G C).",
"href": "messages.html#script-errors",
"body": "the function letter is not followed by a digit (d g c)."
},
{
"kind": "message",
"title": "Too Large Function Number. <line n>",
"text": "The steepness has more than three digits.",
"href": "messages.html#script-errors",
"body": "the steepness has more than three digits."
},
{
"kind": "message",
"title": "G under Zero.",
"text": "G with 0 or less.",
"href": "messages.html#script-errors",
"body": "g with 0 or less."
},
{
"kind": "message",
"title": "OG under Zero.",
"text": "OG with 0 or less.",
"href": "messages.html#script-errors",
"body": "og with 0 or less."
},
{
"kind": "message",
"title": "PG under Zero.",
"text": "PG with 0 or less.",
"href": "messages.html#script-errors",
"body": "pg with 0 or less."
},
{
"kind": "message",
"title": "Frame Width Zero.",
"text": "CFX with two equal values (or CFX 0).",
"href": "messages.html#script-errors",
"body": "cfx with two equal values (or cfx 0)."
},
{
"kind": "message",
"title": "Frame Height Zero.",
"text": "CFY with two equal values.",
"href": "messages.html#script-errors",
"body": "cfy with two equal values."
},
{
"kind": "message",
"title": "Frame Width X Zero.",
"text": "CF whose rectangle has no width.",
"href": "messages.html#script-errors",
"body": "cf whose rectangle has no width."
},
{
"kind": "message",
"title": "Frame Height Y Zero.",
"text": "CF whose rectangle has no height.",
"href": "messages.html#script-errors",
"body": "cf whose rectangle has no height."
},
{
"kind": "message",
"title": "No generating mask No. assigned. (GM)",
"text": "GM without its number (after \"No parameter found.\").",
"href": "messages.html#script-errors",
"body": "gm without its number (after \"no parameter found.\")."
},
{
"kind": "message",
"title": "Restart Reading ...",
"text": "Not an error: a G (or AG) came after a colour, and the script is read again from the start so that the gamma counts for the colours before it too.",
"href": "messages.html#script-errors",
"body": "not an error: a g (or ag) came after a colour, and the script is read again from the start so that the gamma counts for the colours before it too."
},
{
"kind": "message",
"title": "No corresponding function <designator>",
"text": "A distribution's function letter has no function (D Z2C); found when the first pixel is drawn, so it comes after the echo. It ends the program at once, with exit code 1 and without the key prompt.",
"href": "messages.html#script-errors",
"body": "a distribution's function letter has no function (d z2c); found when the first pixel is drawn, so it comes after the echo. it ends the program at once, with exit code 1 and without the key prompt."
},
{
"kind": "message",
"title": "Multi on-memory Image Unsupported. (FC n)",
"text": "FC with an image number of 1 or more.",
"href": "messages.html#image-commands",
"body": "fc with an image number of 1 or more."
},
{
"kind": "message",
"title": "Multi on-memory Image Unsupported. (FE n)",
"text": "FE with a number of 1 or more, or AF, AL, BP, ML, OS (with the number set by RI).",
"href": "messages.html#image-commands",
"body": "fe with a number of 1 or more, or af, al, bp, ml, os (with the number set by ri)."
},
{
"kind": "message",
"title": "Cannot Assign on-memory Image n (AMn).",
"text": "AM, AMX or AMY with a number of 1 or more.",
"href": "messages.html#image-commands",
"body": "am, amx or amy with a number of 1 or more."
},
{
"kind": "message",
"title": "Cannot Get Image File Name (len=-1) <line n>",
"text": "FA with a file name longer than 254 bytes.",
"href": "messages.html#image-commands",
"body": "fa with a file name longer than 254 bytes."
},
{
"kind": "message",
"title": "Invalid File No. Assign : n <line n>",
"text": "FA without a number, or with one outside 0 to 15.",
"href": "messages.html#image-commands",
"body": "fa without a number, or with one outside 0 to 15."
},
{
"kind": "message",
"title": "Cannot Assign File No. 0 <line n>",
"text": "FA 0: image 0 is the input picture.",
"href": "messages.html#image-commands",
"body": "fa 0: image 0 is the input picture."
},
{
"kind": "message",
"title": "Cannot Assign Image File in MS-DOS Ver. <line n>",
"text": "FA with a number from 1 to 15: image files cannot be assigned.",
"href": "messages.html#image-commands",
"body": "fa with a number from 1 to 15: image files cannot be assigned."
},
{
"kind": "message",
"title": "Read BMP Assigned : name",
"text": "The input picture named on the command line.",
"href": "messages.html#input-pictures",
"body": "the input picture named on the command line."
},
{
"kind": "message",
"title": "Reading BMP Info. ... size(w,h) b-bit BMP",
"text": "Its size and bits per pixel, read from its header, then OK.; PNG or JPEG in place of BMP for those formats.",
"href": "messages.html#input-pictures",
"body": "its size and bits per pixel, read from its header, then ok.; png or jpeg in place of bmp for those formats."
},
{
"kind": "message",
"title": "Cannot decode the picture : reason",
"text": "A PNG or JPEG that cannot be used: damaged, cut short, too large, CMYK; the decoder's reason, then ErrCode=n (40 to 52); see Input pictures.",
"href": "messages.html#input-pictures",
"body": "a png or jpeg that cannot be used: damaged, cut short, too large, cmyk; the decoder's reason, then errcode=n (40 to 52); see input pictures."
},
{
"kind": "message",
"title": "Cannot treat XXXX-type BMP.",
"text": "The header is of a size the program does not read, such as the 16- or 64-byte OS/2 2.x headers (followed by ErrCode=6); see Input pictures.",
"href": "messages.html#input-pictures",
"body": "the header is of a size the program does not read, such as the 16- or 64-byte os/2 2.x headers (followed by errcode=6); see input pictures."
},
{
"kind": "message",
"title": "(Shortened Palette Table)",
"text": "A warning: the colour table is shorter than its bit depth needs; the missing entries are black, with opacity 0.",
"href": "messages.html#input-pictures",
"body": "a warning: the colour table is shorter than its bit depth needs; the missing entries are black, with opacity 0."
},
{
"kind": "message",
"title": "Win 3.0 Type, Win 95 Type, Win 98 Type, OS/2 Type",
"text": "In conversion, the kind of header read (40, 108, 124 or 12 bytes).",
"href": "messages.html#input-pictures",
"body": "in conversion, the kind of header read (40, 108, 124 or 12 bytes)."
},
{
"kind": "message",
"title": "PNG Type, JPEG Type",
"text": "In conversion, a PNG or JPEG input in place of the kind of a BMP header.",
"href": "messages.html#input-pictures",
"body": "in conversion, a png or jpeg input in place of the kind of a bmp header."
},
{
"kind": "message",
"title": "size(w,h) bbit-BMP",
"text": "After the script: the size of the picture to be written and the input's bits per pixel (bit-PNG, bit-JPEG for those formats).",
"href": "messages.html#input-pictures",
"body": "after the script: the size of the picture to be written and the input's bits per pixel (bit-png, bit-jpeg for those formats)."
},
{
"kind": "message",
"title": "(n func.)",
"text": "The script is compiled into n operations.",
"href": "messages.html#writing",
"body": "the script is compiled into n operations."
},
{
"kind": "message",
"title": "=> name",
"text": "The picture being written.",
"href": "messages.html#writing",
"body": "the picture being written."
},
{
"kind": "message",
"title": "Left n lines",
"text": "Progress: rows still to do, rewritten in place.",
"href": "messages.html#writing",
"body": "progress: rows still to do, rewritten in place."
},
{
"kind": "message",
"title": "Assert fail : bmpstart!=fptr",
"text": "An internal check of the file's header length failed. It should never be seen: please report it.",
"href": "messages.html#writing",
"body": "an internal check of the file's header length failed. it should never be seen: please report it."
},
{
"kind": "message",
"title": "Plovaner V1.93a",
"text": "The banner, first of every run.",
"href": "messages.html#writing",
"body": "the banner, first of every run."
}
];
