// Makes the small media files the intake tests and benchmarks read: camera-like clips with their
// recording dates in every place the readers look. Calls the ffmpeg command-line tool and patches
// bytes where ffmpeg cannot write what cameras write.
//
//   make_media_fixtures OUTDIR [KIND...]     kinds: mp4 mov named modd rotated interlaced mod mts
//                                            mts_zoned mts_interlaced dv dv_scenes
//                                            dv_scenes_wide wide hugeavi phone
//                                            utc_seasons xavc dji dv_three dv_ntsc
//                                            (default: all)
// Prints the paths it made, one per line. Exit status 0 on success, 1 when a step failed.

#include <cstdio>
#include <vector>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>

namespace {

const QStringList kKinds
    = {"mp4",     "mov",       "named",          "modd", "rotated",   "interlaced",     "mod",
       "mts",     "mts_zoned", "mts_interlaced", "dv",   "dv_scenes", "dv_scenes_wide", "wide",
       "hugeavi", "phone",     "utc_seasons",    "xavc", "dji",       "dv_three",       "dv_ntsc"};

class Maker
{
public:
    explicit Maker(QString dir)
        : m_dir(std::move(dir))
    {
    }

    bool make(const QString &kind)
    {
        if (kind == QLatin1String("mp4"))
            return h264(QStringLiteral("clip_utc.mp4"), true);
        if (kind == QLatin1String("mov"))
            return h264(QStringLiteral("clip_utc.mov"), true);
        if (kind == QLatin1String("named"))
            return h264(QStringLiteral("VID_20150703_142315.mp4"), false);
        if (kind == QLatin1String("modd"))
            return modd();
        if (kind == QLatin1String("rotated"))
            return rotated();
        if (kind == QLatin1String("interlaced"))
            return interlaced();
        if (kind == QLatin1String("mod"))
            return mod();
        if (kind == QLatin1String("mts"))
            return mts(QStringLiteral("00001.MTS"), 0x00);
        // A camera left on Tokyo time (+09:00) whose files were renamed by a computer's clock
        // eight hours behind it: the record and the name disagree.
        if (kind == QLatin1String("mts_zoned"))
            return mts(QStringLiteral("20090305_043456.MTS"), 0x12);
        // An AVCHD camera's 1080i kind of clip, small: interlaced H.264, top field first, AC-3.
        if (kind == QLatin1String("mts_interlaced"))
            return mts(QStringLiteral("00002.MTS"), 0x00, true);
        if (kind == QLatin1String("dv"))
            return dv();
        if (kind == QLatin1String("dv_scenes"))
            return dvScenes(QStringLiteral("scenes.avi"), "4:3");
        // The same tape filmed in 16:9.
        if (kind == QLatin1String("dv_scenes_wide"))
            return dvScenes(QStringLiteral("scenes_wide.avi"), "16:9");
        if (kind == QLatin1String("dv_three"))
            return dvThree();
        if (kind == QLatin1String("dv_ntsc"))
            return dvNtsc();
        if (kind == QLatin1String("wide"))
            return wide();
        if (kind == QLatin1String("hugeavi"))
            return hugeAvi();
        if (kind == QLatin1String("phone"))
            return phone();
        if (kind == QLatin1String("utc_seasons"))
            return h264(QStringLiteral("summer_utc.mov"), "2023-07-14T16:30:05Z")
                   && h264(QStringLiteral("winter_utc.mov"), "2023-01-14T16:30:05Z");
        if (kind == QLatin1String("xavc"))
            return xavc();
        if (kind == QLatin1String("dji"))
            return dji();
        std::fprintf(stderr, "make_media_fixtures: unknown kind %s\n", qPrintable(kind));
        return false;
    }

private:
    QString path(const QString &name) const { return QDir(m_dir).filePath(name); }

    bool ffmpeg(QStringList args)
    {
        args.prepend(QStringLiteral("error"));
        args.prepend(QStringLiteral("-loglevel"));
        args.prepend(QStringLiteral("-nostdin"));
        args.prepend(QStringLiteral("-y"));
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QStringLiteral("ffmpeg"), args);
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit
            || p.exitCode() != 0) {
            std::fprintf(stderr, "make_media_fixtures: ffmpeg %s failed\n",
                         qPrintable(args.join(QLatin1Char(' '))));
            return false;
        }
        return true;
    }

    bool write(const QString &name, const QByteArray &bytes)
    {
        QFile f(path(name));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "make_media_fixtures: cannot write %s\n", qPrintable(path(name)));
            return false;
        }
        made(name);
        return true;
    }

    void made(const QString &name) { std::printf("%s\n", qPrintable(path(name))); }

    static QStringList source(int width = 320, int height = 240, const char *rate = "25",
                              const char *seconds = "1")
    {
        return {
            "-f", "lavfi",
            "-i", QStringLiteral("testsrc2=size=%1x%2:rate=%3").arg(width).arg(height).arg(rate),
            "-f", "lavfi",
            "-i", "sine=frequency=440:sample_rate=48000",
            "-t", QLatin1String(seconds)};
    }

    bool h264(const QString &name, bool dated)
    {
        return h264(name, dated ? "2009-03-05T04:34:56Z" : nullptr);
    }

    // creationTime: the container's UTC tag, none when null. extra: more output options.
    bool h264(const QString &name, const char *creationTime, const QStringList &extra = {},
              const char *seconds = "1")
    {
        QStringList args = source(320, 240, "25", seconds);
        args << "-c:v"
             << "libx264"
             << "-preset"
             << "ultrafast"
             << "-pix_fmt"
             << "yuv420p"
             << "-c:a"
             << "aac"
             << "-b:a"
             << "64k";
        if (creationTime)
            args << "-metadata"
                 << QStringLiteral("creation_time=%1").arg(QLatin1String(creationTime));
        args << extra << path(name);
        if (!ffmpeg(args))
            return false;
        made(name);
        return true;
    }

    bool modd()
    {
        // 2009-03-05 12:34:56 as a day count.
        const QByteArray plist
            = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<plist version=\"1.0\">\n<dict>\n  <key>MediaModifyDate</key>\n  <array>\n"
              "    <dict>\n      <key>DateTimeOriginal</key>\n      <real>39877.524259259</real>\n"
              "    </dict>\n  </array>\n</dict>\n</plist>\n";
        return h264(QStringLiteral("MAH01234.MP4"), false) && write("MAH01234.MODD", plist);
    }

    bool rotated()
    {
        const QString plain = path(QStringLiteral("portrait_src.mp4"));
        QStringList args = source();
        args << "-c:v"
             << "libx264"
             << "-preset"
             << "ultrafast"
             << "-pix_fmt"
             << "yuv420p"
             << "-an" << plain;
        // The rotation is only honoured when copying; 270 here is what phones write for portrait.
        const bool ok = ffmpeg(args)
                        && ffmpeg({"-i", plain, "-c", "copy", "-metadata:s:v:0", "rotate=270",
                                   "-metadata", "creation_time=2009-03-05T04:34:56Z",
                                   path(QStringLiteral("portrait.mp4"))});
        QFile::remove(plain);
        if (ok)
            made(QStringLiteral("portrait.mp4"));
        return ok;
    }

    bool interlaced()
    {
        QStringList args = source();
        args << "-c:v"
             << "mpeg2video"
             << "-b:v"
             << "2M"
             << "-flags"
             << "+ilme+ildct"
             << "-top"
             << "1"
             << "-field_order"
             << "tt"
             << "-aspect"
             << "16:9"
             << "-c:a"
             << "mp2" << path(QStringLiteral("interlaced.ts"));
        if (!ffmpeg(args))
            return false;
        made(QStringLiteral("interlaced.ts"));
        return true;
    }

    bool mod()
    {
        QStringList args = source();
        args << "-c:v"
             << "mpeg2video"
             << "-b:v"
             << "2M"
             << "-aspect"
             << "16:9"
             << "-c:a"
             << "ac3"
             << "-f"
             << "vob" << path(QStringLiteral("MOV001.MOD"));
        if (!ffmpeg(args))
            return false;
        made(QStringLiteral("MOV001.MOD"));
        // Bytes 6..13: 2009, March, 5th, 12:34, 56924 ms.
        QByteArray moi(6, '\0');
        moi += QByteArray::fromHex("07D903050C22DE5C");
        moi += QByteArray(256 - moi.size(), '\0');
        return write(QStringLiteral("MOV001.MOI"), moi);
    }

    // The AVCHD record as cameras write it: an unregistered user-data SEI in front of the first
    // IDR slice, with emulation-prevention bytes where the payload needs them.
    // Recorded 2009-03-05 12:34:56 on the camera's clock; zoneByte is the first data byte of the
    // date tag.
    static QByteArray mdpmSei(unsigned char zoneByte)
    {
        QByteArray record = QByteArray::fromHex("02"
                                                "1800200903"
                                                "1905123456");
        record[2] = char(zoneByte);
        const QByteArray payload
            = QByteArray::fromHex("17ee8c60f84d11d98cd60800200c9a66") + QByteArray("MDPM") + record;
        QByteArray rbsp;
        rbsp += char(0x05);
        rbsp += char(payload.size());
        rbsp += payload;
        rbsp += char(0x80);
        QByteArray escaped;
        int zeros = 0;
        for (const char c : rbsp) {
            const auto b = static_cast<unsigned char>(c);
            if (zeros >= 2 && b <= 3) {
                escaped += char(0x03);
                zeros = 0;
            }
            escaped += c;
            zeros = b == 0 ? zeros + 1 : 0;
        }
        return QByteArray::fromHex("0000000106") + escaped;
    }

    static int firstIdrStart(const QByteArray &es)
    {
        for (int i = 0; i + 4 < es.size(); ++i) {
            if (es[i] != 0 || es[i + 1] != 0 || es[i + 2] != 1)
                continue;
            if ((es[i + 3] & 0x1f) == 5)
                return (i > 0 && es[i - 1] == 0) ? i - 1 : i;
        }
        return -1;
    }

    bool mts(const QString &name, unsigned char zoneByte, bool interlaced = false)
    {
        const QString es = path(QStringLiteral("mts_src.h264"));
        QStringList args = source();
        args << "-an"
             << "-c:v"
             << "libx264"
             << "-preset"
             << "ultrafast"
             << "-pix_fmt"
             << "yuv420p"
             << "-g"
             << "25"
             << "-bf"
             << "0"
             << "-x264-params" << (interlaced ? "force-cfr=1:tff=1" : "force-cfr=1");
        if (interlaced)
            args << "-flags"
                 << "+ildct+ilme";
        args << "-f"
             << "h264" << es;
        if (!ffmpeg(args))
            return false;
        QFile in(es);
        if (!in.open(QIODevice::ReadOnly))
            return false;
        QByteArray data = in.readAll();
        in.close();
        const int at = firstIdrStart(data);
        if (at < 0) {
            std::fprintf(stderr, "make_media_fixtures: no IDR slice in %s\n", qPrintable(es));
            return false;
        }
        data.insert(at, mdpmSei(zoneByte));
        {
            QFile out(es);
            if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size())
                return false;
        }
        const bool ok = ffmpeg({"-fflags", "+genpts", "-framerate",
                                "25",      "-f",      "h264",
                                "-i",      es,        "-f",
                                "lavfi",   "-i",      "sine=sample_rate=48000",
                                "-t",      "1",       "-c:v",
                                "copy",    "-c:a",    "ac3",
                                "-f",      "mpegts",  "-mpegts_m2ts_mode",
                                "1",       path(name)});
        QFile::remove(es);
        if (ok)
            made(name);
        return ok;
    }

    // Raw DV frames of one dated take: the dv muxer writes the date packs from creation_time.
    bool dvTake(const QString &out, const char *when, const char *seconds,
                const char *aspect = "4:3")
    {
        QStringList args = source(720, 576, "25", seconds);
        args << "-c:v"
             << "dvvideo"
             << "-pix_fmt"
             << "yuv420p"
             << "-c:a"
             << "pcm_s16le"
             << "-ar"
             << "48000"
             << "-ac"
             << "2"
             << "-aspect" << aspect << "-metadata"
             << QStringLiteral("creation_time=%1").arg(QLatin1String(when)) << "-f"
             << "dv" << out;
        return ffmpeg(args);
    }

    // A tape capture of two recordings years apart: 2 s from 1998-02-03 10:00:00, then 1.2 s from
    // 2005-07-04 23:59:59 (its date rolls over to the next day after one second).
    bool dvScenes(const QString &name, const char *aspect)
    {
        const QString a = path(QStringLiteral("scene1.dv"));
        const QString b = path(QStringLiteral("scene2.dv"));
        if (!dvTake(a, "1998-02-03T10:00:00Z", "2", aspect)
            || !dvTake(b, "2005-07-04T23:59:59Z", "1.2", aspect))
            return false;
        QFile fa(a), fb(b);
        if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly))
            return false;
        const QByteArray joined = fa.readAll() + fb.readAll();
        fa.close();
        fb.close();
        QFile::remove(a);
        QFile::remove(b);
        const QString raw = path(QStringLiteral("scenes_src.dv"));
        {
            QFile out(raw);
            if (!out.open(QIODevice::WriteOnly) || out.write(joined) != joined.size())
                return false;
        }
        const bool ok = ffmpeg({"-i", raw, "-c", "copy", "-field_order", "bb", path(name)});
        QFile::remove(raw);
        if (ok)
            made(name);
        return ok;
    }

    // A tape of three recordings: 1 s from 1998-02-03 10:00:00; 1.2 s from 2005-07-04 23:59:59
    // (forward), whose eighth frame (frame 33 of the tape) lost its date; 0.6 s from
    // 2001-01-01 12:00:00 (back). 70 frames, as raw DV (three.dv) and as DV-AVI (three.avi).
    bool dvThree()
    {
        const QString parts[3]
            = {path(QStringLiteral("three1.dv")), path(QStringLiteral("three2.dv")),
               path(QStringLiteral("three3.dv"))};
        if (!dvTake(parts[0], "1998-02-03T10:00:00Z", "1")
            || !dvTake(parts[1], "2005-07-04T23:59:59Z", "1.2")
            || !dvTake(parts[2], "2001-01-01T12:00:00Z", "0.6"))
            return false;
        QByteArray joined;
        for (const QString &p : parts) {
            QFile f(p);
            if (!f.open(QIODevice::ReadOnly))
                return false;
            joined += f.readAll();
            f.close();
            QFile::remove(p);
        }
        constexpr qsizetype kPalFrame = 144000;
        if (joined.size() != 70 * kPalFrame) {
            std::fprintf(stderr, "make_media_fixtures: three.dv has %lld bytes, not 70 frames\n",
                         static_cast<long long>(joined.size()));
            return false;
        }
        blankRecordingDate(joined.data() + 32 * kPalFrame, kPalFrame);
        if (!write(QStringLiteral("three.dv"), joined))
            return false;
        if (!ffmpeg({"-i", path(QStringLiteral("three.dv")), "-c", "copy", "-field_order", "bb",
                     path(QStringLiteral("three.avi"))}))
            return false;
        made(QStringLiteral("three.avi"));
        return true;
    }

    // An NTSC tape of two recordings: 32 frames from 2004-05-06 07:08:09, then 20 from
    // 2009-10-11 12:13:14. Its locked sound holds 1600 or 1602 samples a frame, so the cut
    // after frame 32 lies between the frames' own samples only when they are counted (51250),
    // not at 32 frames' share of 48 kHz (51251). As raw DV (ntsc.dv) and DV-AVI (ntsc.avi).
    bool dvNtsc()
    {
        constexpr qsizetype kNtscFrame = 120000;
        QByteArray joined;
        const std::pair<const char *, int> takes[]
            = {{"2004-05-06T07:08:09Z", 32}, {"2009-10-11T12:13:14Z", 20}};
        for (const auto &[when, frames] : takes) {
            const QString take = path(QStringLiteral("ntsc_take.dv"));
            // More than enough frames: the dv muxer drops the last ones for want of sound.
            QStringList args = source(720, 480, "30000/1001", "1.5");
            args << "-c:v"
                 << "dvvideo"
                 << "-pix_fmt"
                 << "yuv411p"
                 << "-c:a"
                 << "pcm_s16le"
                 << "-ar"
                 << "48000"
                 << "-ac"
                 << "2"
                 << "-metadata" << QStringLiteral("creation_time=%1").arg(QLatin1String(when))
                 << "-f"
                 << "dv" << take;
            if (!ffmpeg(args))
                return false;
            QFile f(take);
            if (!f.open(QIODevice::ReadOnly))
                return false;
            const QByteArray bytes = f.read(frames * kNtscFrame);
            f.close();
            QFile::remove(take);
            if (bytes.size() != frames * kNtscFrame)
                return false;
            joined += bytes;
        }
        if (!write(QStringLiteral("ntsc.dv"), joined))
            return false;
        if (!ffmpeg({"-i", path(QStringLiteral("ntsc.dv")), "-c", "copy",
                     path(QStringLiteral("ntsc.avi"))}))
            return false;
        made(QStringLiteral("ntsc.avi"));
        return true;
    }

    // Fills the date packs (0x62) of one DIF frame, in its video auxiliary and subcode blocks,
    // with "no information", as a dropout leaves a frame.
    static void blankRecordingDate(char *frame, qsizetype size)
    {
        for (qsizetype off = 0; off + 80 <= size; off += 80) {
            auto *block = reinterpret_cast<unsigned char *>(frame + off);
            const int section = block[0] >> 5;
            const auto blank = [](unsigned char *pack) {
                if (pack[0] == 0x62)
                    for (int i = 1; i < 5; ++i)
                        pack[i] = 0xFF;
            };
            if (section == 2)
                for (int i = 0; i < 15; ++i)
                    blank(block + 3 + 5 * i);
            else if (section == 1)
                for (int i = 0; i < 6; ++i)
                    blank(block + 3 + 8 * i + 3);
        }
    }

    // Two recordings hours apart in one tape capture: raw DV frames of two dated takes, one after
    // the other, as a capture of a tape with a scene change holds them.
    bool dv()
    {
        const QString a = path(QStringLiteral("take1.dv"));
        const QString b = path(QStringLiteral("take2.dv"));
        if (!dvTake(a, "2009-03-05T04:34:56Z", "1.12")
            || !dvTake(b, "2010-07-14T18:05:00Z", "1.12"))
            return false;
        QFile fa(a), fb(b);
        if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly))
            return false;
        const QByteArray joined = fa.readAll() + fb.readAll();
        fa.close();
        fb.close();
        QFile::remove(a);
        QFile::remove(b);
        if (!write(QStringLiteral("tape.dv"), joined))
            return false;
        // The AVI form of the same capture; the packs survive a stream copy.
        if (!ffmpeg({"-i", path(QStringLiteral("tape.dv")), "-c", "copy", "-field_order", "bb",
                     path(QStringLiteral("tape.avi"))}))
            return false;
        made(QStringLiteral("tape.avi"));
        return true;
    }

    // A wider-than-1920 picture: one frame is enough.
    bool wide()
    {
        QStringList args = source(3840, 2160, "25", "0.04");
        args << "-an"
             << "-c:v"
             << "libx264"
             << "-preset"
             << "ultrafast"
             << "-pix_fmt"
             << "yuv420p" << path(QStringLiteral("uhd.mp4"));
        if (!ffmpeg(args))
            return false;
        made(QStringLiteral("uhd.mp4"));
        return true;
    }

    // A one-second AVI whose main header and video stream header both claim 2^31 - 1 frames
    // (about 994 days at 25 frames per second): its index still lists the 25 frames it holds.
    bool hugeAvi()
    {
        const QString name = QStringLiteral("claims_years.avi");
        QStringList args = source();
        args << "-c:v"
             << "mpeg4"
             << "-q:v"
             << "5"
             << "-c:a"
             << "pcm_s16le" << path(name);
        if (!ffmpeg(args))
            return false;
        QFile f(path(name));
        if (!f.open(QIODevice::ReadOnly))
            return false;
        QByteArray data = f.readAll();
        f.close();
        const auto putLe32 = [&data](qsizetype at, quint32 v) {
            for (int i = 0; i < 4; ++i)
                data[at + i] = char((v >> (8 * i)) & 0xFF);
        };
        // avih: dwTotalFrames at byte 16 of the chunk's data; strh: dwLength at byte 32.
        const qsizetype avih = data.indexOf("avih");
        qsizetype strh = data.indexOf("strh");
        while (strh >= 0 && data.mid(strh + 8, 4) != "vids")
            strh = data.indexOf("strh", strh + 4);
        if (avih < 0 || strh < 0) {
            std::fprintf(stderr, "make_media_fixtures: no AVI headers in %s\n", qPrintable(name));
            return false;
        }
        putLe32(avih + 8 + 16, 0x7FFFFFFF);
        putLe32(strh + 8 + 32, 0x7FFFFFFF);
        return write(name, data);
    }

    // A phone's clip recorded in Paris at 18:30:05 in summer: the UTC tag and the key that keeps
    // the place's offset, written as an mdta key the way phones write it.
    bool phone()
    {
        return h264(QStringLiteral("IMG_0001.MOV"), "2023-07-14T16:30:05Z",
                    {"-metadata", "com.apple.quicktime.creationdate=2023-07-14T18:30:05+0200",
                     "-movflags", "use_metadata_tags"});
    }

    // A Sony camera's clip with its clip file, and one whose clip file was cut short.
    bool xavc()
    {
        const QByteArray xml
            = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<NonRealTimeMeta xmlns=\"urn:schemas-professionalDisc:nonRealTimeMeta:ver.2.00\" "
              "xmlns:lib=\"urn:schemas-professionalDisc:lib:ver.2.00\" "
              "lastUpdate=\"2022-09-25T11:58:10+10:00\">\n"
              "\t<TargetMaterial umidRef=\"060A2B340101010501010D4313000000A1B2C3D4E5F6\"/>\n"
              "\t<Duration value=\"25\"/>\n"
              "\t<LtcChangeTable tcFps=\"25\" halfStep=\"false\">\n"
              "\t\t<LtcChange frameCount=\"0\" value=\"59575711\" status=\"increment\"/>\n"
              "\t</LtcChangeTable>\n"
              "\t<CreationDate value=\"2022-09-25T11:57:59+10:00\"/>\n"
              "\t<VideoFormat>\n\t\t<VideoFrame videoCodec=\"AVC_1920_1080_HP@L42\"/>\n"
              "\t</VideoFormat>\n"
              "\t<Device manufacturer=\"Sony\" modelName=\"ILCE-7M3\" serialNo=\"4294967295\"/>\n"
              "\t<RecordingMode type=\"normal\" cacheRec=\"false\"/>\n"
              "</NonRealTimeMeta>\n";
        return h264(QStringLiteral("C0001.MP4"), "2022-09-25T01:57:59Z")
               && write(QStringLiteral("C0001M01.XML"), xml)
               && h264(QStringLiteral("C0002.MP4"), "2022-09-25T01:57:59Z")
               && write(QStringLiteral("C0002m01.xml"), xml.left(xml.indexOf("<Device")));
    }

    // A drone's clip with its frame subtitles (two seconds at 25 frames per second, the clock set
    // forward by satellite time halfway), and a clip beside a user's own subtitles of that name.
    bool dji()
    {
        QByteArray srt;
        for (int frame = 0; frame < 50; ++frame) {
            const int mediaMs = frame * 40;
            const qint64 clockMs = frame < 25 ? 40120 + mediaMs : 300000 + (frame - 25) * 40;
            const auto timing = [](int ms) {
                return QStringLiteral("00:00:%1,%2")
                    .arg(ms / 1000, 2, 10, QLatin1Char('0'))
                    .arg(ms % 1000, 3, 10, QLatin1Char('0'));
            };
            srt += QStringLiteral("%1\n%2 --> %3\n<font size=\"28\">FrameCnt: %1, DiffTime: 40ms\n"
                                  "2023-08-02 09:%4:%5.%6\n[iso: 100] [shutter: 1/1000.0] "
                                  "[fnum: 2.8] [ev: 0] [latitude: 46.204391] "
                                  "[longitude: 6.143158] [rel_alt: 1.300 abs_alt: 375.200] "
                                  "</font>\n\n")
                       .arg(frame + 1)
                       .arg(timing(mediaMs), timing(mediaMs + 40))
                       .arg(15 + clockMs / 60000, 2, 10, QLatin1Char('0'))
                       .arg((clockMs / 1000) % 60, 2, 10, QLatin1Char('0'))
                       .arg(clockMs % 1000, 3, 10, QLatin1Char('0'))
                       .toUtf8();
        }
        const QByteArray plain
            = "1\n00:00:00,000 --> 00:00:01,000\nHappy birthday, 2023-08-02!\n\n";
        // Drones write their local clock into the UTC tag.
        return h264(QStringLiteral("DJI_0001.MP4"), "2023-08-02T09:15:40Z", {}, "2")
               && write(QStringLiteral("DJI_0001.SRT"), srt)
               && h264(QStringLiteral("DJI_0002.MP4"), "2023-08-02T09:15:40Z")
               && write(QStringLiteral("DJI_0002.srt"), plain);
    }

    QString m_dir;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        std::fputs("usage: make_media_fixtures OUTDIR [KIND...]\n", stderr);
        return 2;
    }
    if (!QDir().mkpath(args.front())) {
        std::fprintf(stderr, "make_media_fixtures: cannot create %s\n", qPrintable(args.front()));
        return 1;
    }
    Maker maker(args.front());
    const QStringList kinds = args.size() > 1 ? args.mid(1) : kKinds;
    for (const QString &kind : kinds)
        if (!maker.make(kind))
            return 1;
    return 0;
}
