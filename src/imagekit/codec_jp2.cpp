// JPEG 2000 through OpenJPEG: JP2 files and bare JPC code streams, one to four components of any
// precision and subsampling. Truncated code streams are refused (strict mode), not half decoded.
#include "imagekit/codecs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <openjpeg.h>

namespace {
// State shared by the OpenJPEG callbacks. Reading uses data and size, writing uses out, and a
// non-null out is how SkipProc and SeekProc tell the two apart.
struct CJp2Stream
{
    const uint8_t* data = nullptr;
    size_t size = 0, pos = 0;
    QByteArray* out = nullptr;
    // The first error OpenJPEG reported; empty while there is none.
    char message[256] = {0};
};

// The end of the data must be reported as -1, which is OpenJPEG's end mark, not as 0. The
// subtraction relies on pos never passing size, which SkipProc and SeekProc keep true for reading.
OPJ_SIZE_T ReadProc(void* buffer, OPJ_SIZE_T n, void* user)
{
    auto* s = static_cast<CJp2Stream*>(user);
    const size_t left = s->size - s->pos;
    if (left == 0) return OPJ_SIZE_T(-1);
    const size_t take = std::min(left, size_t(n));
    std::memcpy(buffer, s->data + s->pos, take);
    s->pos += take;
    return take;
}

OPJ_OFF_T SkipProc(OPJ_OFF_T n, void* user)
{
    auto* s = static_cast<CJp2Stream*>(user);
    if (s->out) {
        if (n < 0 || s->pos + size_t(n) > size_t(s->out->size()))
            s->out->resize(qsizetype(s->pos + size_t(n)));
        s->pos += size_t(n);
        return n;
    }
    // When reading, the skip is cut at both ends of the data and the distance really moved is
    // returned: at 90 of 100 bytes, a skip of 50 moves 10.
    const int64_t to = std::clamp<int64_t>(int64_t(s->pos) + n, 0, int64_t(s->size));
    const OPJ_OFF_T moved = OPJ_OFF_T(to - int64_t(s->pos));
    s->pos = size_t(to);
    return moved;
}

// The position just behind the last byte is allowed. The JP2 writer needs seeking to go back and
// fill in box lengths it did not know at first.
OPJ_BOOL SeekProc(OPJ_OFF_T to, void* user)
{
    auto* s = static_cast<CJp2Stream*>(user);
    const size_t limit = s->out ? size_t(s->out->size()) : s->size;
    if (to < 0 || size_t(to) > limit) return OPJ_FALSE;
    s->pos = size_t(to);
    return OPJ_TRUE;
}

// Writes at pos and grows the array only when the data runs past its end, so bytes written after a
// seek back replace old ones and the rest stays.
OPJ_SIZE_T WriteProc(void* buffer, OPJ_SIZE_T n, void* user)
{
    auto* s = static_cast<CJp2Stream*>(user);
    const size_t end = s->pos + n;
    if (end > size_t(s->out->size())) s->out->resize(qsizetype(end));
    std::memcpy(s->out->data() + s->pos, buffer, n);
    s->pos = end;
    return n;
}

// Keeps the first message, since later ones tend to be consequences of it. A longer text is cut to
// the buffer, and the line break OpenJPEG puts at the end is removed.
void OnError(const char* message, void* user)
{
    auto* s = static_cast<CJp2Stream*>(user);
    if (s->message[0] == 0) std::snprintf(s->message, sizeof s->message, "%s", message);
    const size_t n = std::strlen(s->message);
    if (n > 0 && s->message[n - 1] == '\n') s->message[n - 1] = 0;
}

// Swallows warnings and progress notes, so only errors reach the user's message.
void OnQuiet(const char*, void*) {}

// Together with the two below, this lets unique_ptr release the OpenJPEG objects on every return
// path.
struct CCodecDeleter
{
    void operator()(opj_codec_t* c) const { opj_destroy_codec(c); }
};
struct CStreamDeleter
{
    void operator()(opj_stream_t* s) const { opj_stream_destroy(s); }
};
struct CImageDeleter
{
    void operator()(opj_image_t* i) const { opj_image_destroy(i); }
};
using CodecPtr = std::unique_ptr<opj_codec_t, CCodecDeleter>;
using StreamPtr = std::unique_ptr<opj_stream_t, CStreamDeleter>;
using ImagePtr = std::unique_ptr<opj_image_t, CImageDeleter>;

// The stream keeps a bare pointer to s and is given no function to free it, so s must outlive the
// stream; Decode and Encode declare s first for that reason. Returns null if the stream cannot be
// created.
StreamPtr MakeStream(CJp2Stream& s, bool input)
{
    StreamPtr stream(opj_stream_create(64 * 1024, input ? OPJ_TRUE : OPJ_FALSE));
    if (!stream) return stream;
    opj_stream_set_user_data(stream.get(), &s, nullptr);
    if (input) {
        // OpenJPEG compares lengths stored in the file with the bytes left, so it has to know the
        // total.
        opj_stream_set_user_data_length(stream.get(), s.size);
        opj_stream_set_read_function(stream.get(), ReadProc);
    } else {
        opj_stream_set_write_function(stream.get(), WriteProc);
    }
    opj_stream_set_skip_function(stream.get(), SkipProc);
    opj_stream_set_seek_function(stream.get(), SeekProc);
    return stream;
}

// Prefers OpenJPEG's own message and uses what only when there is none. It always returns false,
// so callers can return its result directly.
bool JpFail(CxImage& image, const char* format, const CJp2Stream& s, const char* what)
{
    image.Destroy();
    if (s.message[0])
        image.SetError(QStringLiteral("%1: %2").arg(QLatin1String(format), QString::fromLatin1(s.message)));
    else
        Fail(image, format, what);
    return false;
}

// One component's sample at picture pixel (x, y), reduced to 8 bits. A picture decoded at a lower
// resolution has unsubsampled components whose samples are its pixels.
int Sample(const opj_image_comp_t& c, const opj_image_t& img, uint32_t x, uint32_t y, bool reduced)
{
    // Goes from picture pixel to reference grid, then to the component's own samples. With dx 2
    // and no offsets, pixels 6 and 7 both take sample 3.
    const int64_t sx = reduced ? x : (int64_t(x) + img.x0) / c.dx - c.x0;
    const int64_t sy = reduced ? y : (int64_t(y) + img.y0) / c.dy - c.y0;
    // Rounding with odd sizes or offsets can point just outside the component, so the nearest edge
    // sample is used.
    const int64_t cx = std::clamp<int64_t>(sx, 0, int64_t(c.w) - 1);
    const int64_t cy = std::clamp<int64_t>(sy, 0, int64_t(c.h) - 1);
    int64_t v = c.data[size_t(cy) * c.w + size_t(cx)];
    // Signed samples are moved up to start at 0: at 8 bits, -128 becomes 0 and 127 becomes 255.
    if (c.sgnd) v += int64_t(1) << (c.prec - 1);
    const int64_t max = (int64_t(1) << c.prec) - 1;
    v = std::clamp<int64_t>(v, 0, max);
    // Scales with rounding. At 12 bits max is 4095, so 4095 gives 255 and 2048 gives 128.
    // CheckComponents limits prec to 1 to 31, so max is at least 1 and the shifts stay in range.
    return int((v * 255 + max / 2) / max);
}

// For a reduced load: the most resolution levels that may be dropped while the picture still covers
// the result size. Only pictures whose components are all full size are reduced.
int ReduceFactor(opj_codec_t* codec, const opj_image_t& img, QSize source, const CDecodeOptions& options)
{
    // Without a size limit the picture is decoded in full.
    if (!options.maxSize.isValid()) return 0;
    for (uint32_t i = 0; i < img.numcomps; ++i)
        if (img.comps[i].dx != 1 || img.comps[i].dy != 1) return 0;
    opj_codestream_info_v2_t* cs = opj_get_cstr_info(codec);
    // If the code stream info is lacking, one level is assumed, which means no reduction.
    int levels = 1;
    if (cs && cs->m_default_tile_info.tccp_info)
        levels = int(cs->m_default_tile_info.tccp_info[0].numresolutions);
    opj_destroy_cstr_info(&cs);
    const QSize target = FitImageSize(source, options.maxSize, options.fit);
    int r = 0;
    // At least one resolution must remain, so six levels allow at most five halvings.
    while (r + 1 < levels && r < 30) {
        // Each halving rounds up. For 4000 x 3000 and a target of 500 x 375, three halvings give
        // exactly 500 x 375; a fourth would give 250 x 188, so the result is 3.
        const int64_t w = (int64_t(source.width()) + (int64_t(1) << (r + 1)) - 1) >> (r + 1);
        const int64_t h = (int64_t(source.height()) + (int64_t(1) << (r + 1)) - 1) >> (r + 1);
        if (w < target.width() || h < target.height()) break;
        ++r;
    }
    return r;
}

// To be called after opj_decode, as the sample arrays are null until then. It rules out the null
// pointers, zero divisors and bad shift widths that Sample would stumble on.
bool CheckComponents(const opj_image_t& img)
{
    if (img.numcomps < 1 || !img.comps) return false;
    for (uint32_t i = 0; i < img.numcomps; ++i) {
        const opj_image_comp_t& c = img.comps[i];
        if (!c.data || c.w == 0 || c.h == 0 || c.dx == 0 || c.dy == 0 || c.prec < 1 || c.prec > 31)
            return false;
    }
    return true;
}

// Shared by JP2 and JPC, which differ only in codecFormat and the name used in messages. The
// header is read and judged first; pixels are decoded only once the size and the number of
// components have been accepted.
bool Decode(OPJ_CODEC_FORMAT codecFormat, const char* name, const uint8_t* data, size_t size,
            const CDecodeOptions& options, CxImage& image, CImageInfo& info)
{
    CJp2Stream s;
    s.data = data;
    s.size = size;
    CodecPtr codec(opj_create_decompress(codecFormat));
    StreamPtr stream = MakeStream(s, true);
    if (!codec || !stream) return Fail(image, name, "not enough memory");
    // Installed before the setup so that a setup error also ends up in s.message.
    opj_set_error_handler(codec.get(), OnError, &s);
    opj_set_warning_handler(codec.get(), OnQuiet, &s);
    opj_set_info_handler(codec.get(), OnQuiet, &s);
    opj_dparameters_t params;
    opj_set_default_decoder_parameters(&params);
    if (!opj_setup_decoder(codec.get(), &params)) return JpFail(image, name, s, "cannot start the decoder");
    opj_decoder_set_strict_mode(codec.get(), OPJ_TRUE);
    opj_image_t* raw = nullptr;
    if (!opj_read_header(stream.get(), codec.get(), &raw)) {
        // A failed header read may still have produced an image object; it is not yet owned by
        // img.
        opj_image_destroy(raw);
        return JpFail(image, name, s, "the header is damaged");
    }
    ImagePtr img(raw);
    // The picture is the part of the reference grid from x0, y0 up to but not including x1, y1.
    const int64_t w = int64_t(img->x1) - img->x0, h = int64_t(img->y1) - img->y0;
    const uint32_t comps = img->numcomps;
    // One component is grey, two are grey with alpha, three are colour, four are colour with
    // alpha. Grey with alpha is loaded as 32 bits.
    const bool colour = comps >= 3, alpha = comps == 2 || comps >= 4;
    const int bpp = alpha ? 32 : (colour ? 24 : 8);
    if (w <= 0 || h <= 0) return Fail(image, name, "the picture has no pixels");
    if (comps < 1 || comps > 4) return Fail(image, name, "unsupported number of components");
    if (!CheckImageSize(w, h, image, name)) return false;
    // The full size is reported, even if a reduced picture is decoded below.
    info.width = int(w);
    info.height = int(h);
    info.bpp = bpp;
    if (options.infoOnly) return true;
    const int reduce = ReduceFactor(codec.get(), *img, QSize(int(w), int(h)), options);
    // Must come after the header is read and before the decoding starts.
    if (reduce > 0 && !opj_set_decoded_resolution_factor(codec.get(), OPJ_UINT32(reduce)))
        return JpFail(image, name, s, "cannot reduce the resolution");
    if (!opj_decode(codec.get(), stream.get(), img.get()) || !opj_end_decompress(codec.get(), stream.get()))
        return JpFail(image, name, s, "the code stream is damaged");
    if (!CheckComponents(*img)) return JpFail(image, name, s, "the code stream is damaged");
    // After a reduced decode the component carries the smaller size. Component 0 can speak for the
    // others because ReduceFactor returns 0 for subsampled pictures.
    const uint32_t outW = reduce ? img->comps[0].w : uint32_t(w),
                   outH = reduce ? img->comps[0].h : uint32_t(h);
    if (!image.CreateBuffer(int(outW), int(outH), bpp)) return false;
    QImage& px = image.Pixels();
    // The 8-bit pixels are palette indices, so a grey ramp makes index and grey level the same.
    if (!colour) SetGreyPalette(image, 256);
    const bool r = reduce > 0;
    for (uint32_t y = 0; y < outH; ++y) {
        uint8_t* out = px.scanLine(int(y));
        for (uint32_t x = 0; x < outW; ++x) {
            const int c0 = Sample(img->comps[0], *img, x, y, r);
            if (!colour && !alpha) {
                out[x] = uint8_t(c0);
                continue;
            }
            const int g = colour ? Sample(img->comps[1], *img, x, y, r) : c0;
            const int b = colour ? Sample(img->comps[2], *img, x, y, r) : c0;
            const int a = alpha ? Sample(img->comps[comps == 2 ? 1 : 3], *img, x, y, r) : 255;
            // 24-bit pictures are also written as 32-bit pixels, with alpha 255.
            reinterpret_cast<QRgb*>(out)[x] = qRgba(c0, g, b, a);
        }
    }
    return true;
}

// Resolution levels the encoder may use: each level halves the smaller side, down to one pixel.
int Resolutions(int w, int h)
{
    // The limit of 6 is reached at a smaller side of 32. For 5 the steps are 5, 2, 1, so 3 levels;
    // a side of 1 gives a single level.
    int n = 1, side = std::min(w, h);
    while (n < 6 && side >= 2) {
        side /= 2;
        ++n;
    }
    return n;
}

// Shared by JP2 and JPC. Grey and palette pictures are also written as three colour components,
// since each pixel is fetched as a colour through PixelAt.
bool Encode(OPJ_CODEC_FORMAT codecFormat, const char* name, const CxImage& image, QByteArray& out)
{
    const int w = image.GetWidth(), h = image.GetHeight();
    const bool alpha = image.AlphaIsValid();
    const int comps = alpha ? 4 : 3;
    opj_image_cmptparm_t parms[4];
    // Clears the fields not set below, the component offsets among them.
    std::memset(parms, 0, sizeof parms);
    for (int i = 0; i < comps; ++i) {
        parms[i].dx = parms[i].dy = 1;
        parms[i].w = uint32_t(w);
        parms[i].h = uint32_t(h);
        parms[i].prec = 8;
        parms[i].sgnd = 0;
    }
    ImagePtr img(opj_image_create(uint32_t(comps), parms, OPJ_CLRSPC_SRGB));
    if (!img) return FailWrite(image, name, "not enough memory");
    img->x0 = img->y0 = 0;
    img->x1 = uint32_t(w);
    img->y1 = uint32_t(h);
    // Marks the fourth component as opacity rather than as another colour.
    if (alpha) img->comps[3].alpha = 1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb c = PixelAt(image, x, y);
            const size_t i = size_t(y) * size_t(w) + size_t(x);
            img->comps[0].data[i] = qRed(c);
            img->comps[1].data[i] = qGreen(c);
            img->comps[2].data[i] = qBlue(c);
            if (alpha) img->comps[3].data[i] = qAlpha(c);
        }
    opj_cparameters_t params;
    opj_set_default_encoder_parameters(&params);
    params.tcp_numlayers = 1;
    params.tcp_rates[0] = 0; // lossless
    params.cp_disto_alloc = 1;
    // The default number could ask for more halvings than a very small picture allows.
    params.numresolution = Resolutions(w, h);
    // The colour transform is used for three-component pictures only.
    params.tcp_mct = alpha ? 0 : 1;
    CJp2Stream s;
    s.out = &out;
    CodecPtr codec(opj_create_compress(codecFormat));
    if (!codec) return FailWrite(image, name, "not enough memory");
    opj_set_error_handler(codec.get(), OnError, &s);
    opj_set_warning_handler(codec.get(), OnQuiet, &s);
    opj_set_info_handler(codec.get(), OnQuiet, &s);
    if (!opj_setup_encoder(codec.get(), &params, img.get()))
        return FailWrite(image, name, "cannot start the encoder");
    StreamPtr stream = MakeStream(s, false);
    // The calls depend on this order, and the first failure stops the rest. The end call is part
    // of the result because it completes the file.
    const bool ok = stream && opj_start_compress(codec.get(), img.get(), stream.get()) &&
                    opj_encode(codec.get(), stream.get()) && opj_end_compress(codec.get(), stream.get());
    if (!ok) {
        // The callbacks may already have written part of the file into out.
        out.clear();
        return FailWrite(image, name, s.message[0] ? s.message : "the encoder failed");
    }
    return true;
}
} // namespace

// JP2 is the boxed file format; DecodeJpc takes the bare code stream.
bool DecodeJp2(const uint8_t* data, size_t size, const CDecodeOptions& options, CxImage& image,
               CImageInfo& info)
{
    return Decode(OPJ_CODEC_JP2, "JP2", data, size, options, image, info);
}

bool EncodeJp2(const CxImage& image, QByteArray& out)
{
    return Encode(OPJ_CODEC_JP2, "JP2", image, out);
}

bool DecodeJpc(const uint8_t* data, size_t size, const CDecodeOptions& options, CxImage& image,
               CImageInfo& info)
{
    return Decode(OPJ_CODEC_J2K, "JPC", data, size, options, image, info);
}

// Writes the code stream alone, without the JP2 boxes around it.
bool EncodeJpc(const CxImage& image, QByteArray& out)
{
    return Encode(OPJ_CODEC_J2K, "JPC", image, out);
}
