/* libgstsndh: SNDH chip music (plain or ICE!-packed) in GStreamer, through libsndh.
 *
 *   application/x-sndh typefinder   "SNDH" at offset 12, or ICE! data that unpacks to it
 *   sndhdec                          the whole file's bytes in, audio/x-raw out: F32LE
 *                                    stereo at the rate downstream asks for (44100 if free)
 *
 * The decoder gathers the file until upstream's EOS, opens it, posts its tags (title,
 * artist, year, duration) and plays on a task of its source pad. A sub-tune without
 * TIME or FRMS lasts `fallback-length` seconds, fading out over the last ten, as the
 * sndh command plays it. Seeks in TIME are answered here, by libsndh's own seek. */
#include <gst/audio/audio.h>
#include <gst/base/base.h>
#include <gst/gst.h>
#include <sndh/sndh.h>
#include <stdlib.h>
#include <string.h>

/* GST_PLUGIN_DEFINE at the end of the file expands to code that uses PACKAGE, so the macro has to
   exist before it. */
#define PACKAGE "sndh"
/* Used when downstream leaves the rate free, and as the rate before any negotiation has run. */
#define DEFAULT_RATE 44100
/* One buffer holds 1024 stereo float frames: 1024 × 2 × 4 = 8192 bytes. */
#define BLOCK_FRAMES 1024
#define DEFAULT_FALLBACK_SECONDS 180
/* PlaceEnd caps the fade at the fallback length, so a fallback of 5 seconds fades over all 5000 ms
   of it. */
#define FALLBACK_FADE_MS 10000

GST_DEBUG_CATEGORY_STATIC(sndhdec_debug);
#define GST_CAT_DEFAULT sndhdec_debug

#define GST_TYPE_SNDH_DEC (gst_sndh_dec_get_type())
/* Declares the instance type, the GST_SNDH_DEC cast and the class struct; the instance struct is
   defined below. */
G_DECLARE_FINAL_TYPE(GstSndhDec, gst_sndh_dec, GST, SNDH_DEC, GstElement)

struct _GstSndhDec {
  GstElement parent;
  GstPad *sinkpad, *srcpad;
  /* Filled by the chain function until upstream's EOS, emptied by StartPlaying, and cleared when
     the element goes from PAUSED to READY. */
  GstAdapter* adapter; /* the file as it arrives */
  /* Stays NULL if opening fails; while it is set, a further EOS does not open the file again. */
  SndhTune* tune;      /* from upstream's EOS on */
  int subtune;         /* property: 0 the file's default */
  int fallback_seconds;
  /* Set by Negotiate; every conversion between frames and clock time uses it. */
  uint32_t rate;
  /* The next block's first frame is segment_start × rate + offset: after a seek to 2 s at 44100 Hz
     and one full block, that gives 88200 + 1024 = 89224. */
  uint64_t offset; /* frames pushed since the last segment's start */
  GstClockTime segment_start;
  /* Raised by StartPlaying and Seek; the loop sends the segment before its next buffer and lowers
     it again. */
  gboolean need_segment;
  /* Lets a run send EOS at most once; a seek or a stop lowers it again. */
  gboolean sent_eos;
};

/* GObject property ids start at 1, so PROP_0 only fills slot 0. */
enum { PROP_0, PROP_SUBTUNE, PROP_SUBTUNES, PROP_FALLBACK_LENGTH };

static GstStaticPadTemplate sink_template = GST_STATIC_PAD_TEMPLATE(
    "sink", GST_PAD_SINK, GST_PAD_ALWAYS, GST_STATIC_CAPS("application/x-sndh"));
/* The rate range here is what Negotiate fixates from; the format is float in the machine's byte
   order. */
static GstStaticPadTemplate src_template =
    GST_STATIC_PAD_TEMPLATE("src", GST_PAD_SRC, GST_PAD_ALWAYS,
                            GST_STATIC_CAPS("audio/x-raw, format = (string) " GST_AUDIO_NE(F32)
                                            ", layout = (string) interleaved, rate = (int) [ "
                                            "8000, 192000 ], channels = (int) 2"));

G_DEFINE_TYPE(GstSndhDec, gst_sndh_dec, GST_TYPE_ELEMENT)

static void gst_sndh_dec_loop(GstPad* pad);

/* The sub-tune that plays: the property's, or the file's default. */
static int PlayingSubtune(GstSndhDec* dec) {
  /* A result of 0 counts as "none chosen", and the file's default sub-tune is reported instead. */
  int n = SndhTuneCurrentSubtune(dec->tune);
  return n ? n : SndhTuneDefaultSubtune(dec->tune);
}

static GstClockTime Duration(GstSndhDec* dec) {
  if (!dec->tune) return GST_CLOCK_TIME_NONE;
  uint64_t ms = SndhTuneEndMs(dec->tune);
  /* An end of 0 ms means the end is unknown, reported as GST_CLOCK_TIME_NONE. */
  return ms ? ms * GST_MSECOND : GST_CLOCK_TIME_NONE;
}

/* The rate downstream takes, nearest to 44100. */
static gboolean Negotiate(GstSndhDec* dec) {
  /* NULL when the pad has no peer, empty when nothing the peer takes matches the template; either
     fails negotiation. */
  GstCaps* caps = gst_pad_get_allowed_caps(dec->srcpad);
  if (!caps || gst_caps_is_empty(caps)) {
    if (caps) gst_caps_unref(caps);
    return FALSE;
  }
  caps = gst_caps_make_writable(caps);
  /* Only the first structure, downstream's first preference, is kept for fixation. */
  caps = gst_caps_truncate(caps);
  GstStructure* s = gst_caps_get_structure(caps, 0);
  /* A range of 8000–48000 fixates to 44100, and a range of 48000–96000 to 48000. */
  gst_structure_fixate_field_nearest_int(s, "rate", DEFAULT_RATE);
  gst_structure_fixate_field_string(s, "format", GST_AUDIO_NE(F32));
  caps = gst_caps_fixate(caps);
  int rate = DEFAULT_RATE;
  /* If the field cannot be read, the rate stays at 44100. */
  gst_structure_get_int(gst_caps_get_structure(caps, 0), "rate", &rate);
  dec->rate = (uint32_t)rate;
  gboolean ok = gst_pad_set_caps(dec->srcpad, caps);
  gst_caps_unref(caps);
  return ok;
}

static void PostTags(GstSndhDec* dec) {
  GstTagList* tags = gst_tag_list_new_empty();
  /* A tag is added only when its string is non-empty, which the tests below check through its
     first character. */
  const char* title = SndhTuneTag(dec->tune, "title");
  const char* composer = SndhTuneTag(dec->tune, "composer");
  const char* year = SndhTuneTag(dec->tune, "year");
  const char* name = SndhTuneSubtuneName(dec->tune, PlayingSubtune(dec));
  if (*title) gst_tag_list_add(tags, GST_TAG_MERGE_REPLACE, GST_TAG_TITLE, title, NULL);
  /* A sub-tune with a name moves the file's title to the album tag and puts the name in the title,
     replacing the title added just above. */
  if (*name) gst_tag_list_add(tags, GST_TAG_MERGE_REPLACE, GST_TAG_ALBUM, title, GST_TAG_TITLE,
                              name, NULL);
  if (*composer) gst_tag_list_add(tags, GST_TAG_MERGE_REPLACE, GST_TAG_ARTIST, composer, NULL);
  /* atoi gives 0 for text with no leading digits, which the range check turns away. */
  int y = atoi(year);
  if (y > 0 && y < 10000) {
    GstDateTime* when = gst_date_time_new_y(y);
    gst_tag_list_add(tags, GST_TAG_MERGE_REPLACE, GST_TAG_DATE_TIME, when, NULL);
    gst_date_time_unref(when);
  }
  /* The track number and count are passed as guint because the tag types are unsigned and the
     arguments are variadic. */
  gst_tag_list_add(tags, GST_TAG_MERGE_REPLACE, GST_TAG_TRACK_NUMBER,
                   (guint)PlayingSubtune(dec), GST_TAG_TRACK_COUNT,
                   (guint)SndhTuneSubtunes(dec->tune), GST_TAG_AUDIO_CODEC,
                   "Atari ST YM2149 (SNDH)", NULL);
  GstClockTime duration = Duration(dec);
  if (GST_CLOCK_TIME_IS_VALID(duration))
    gst_tag_list_add(tags, GST_TAG_MERGE_REPLACE, GST_TAG_DURATION, duration, NULL);
  /* gst_event_new_tag takes ownership of the list, so it is not unreffed here. */
  gst_pad_push_event(dec->srcpad, gst_event_new_tag(tags));
}

/* The playing sub-tune's end: its tagged length once, or the fallback fading out. */
static void PlaceEnd(GstSndhDec* dec) {
  int n = PlayingSubtune(dec);
  /* A sub-tune counts as tagged when libsndh reports a length above 0 ms for it. */
  int tagged = SndhTuneLengthMs(dec->tune, n) > 0;
  /* The property allows at most 86400 s, and 86,400,000 ms fits in 32 bits. */
  uint32_t fallback = (uint32_t)dec->fallback_seconds * 1000;
  SndhTuneSetFallbackLength(dec->tune, fallback);
  /* A single pass; a tagged length ends without a fade, and a fallback of 1 s fades over its whole
     1000 ms. */
  SndhTuneSetLoops(dec->tune, 1, tagged ? 0 : MIN(FALLBACK_FADE_MS, fallback));
}

static void SendSegment(GstSndhDec* dec) {
  GstSegment segment;
  gst_segment_init(&segment, GST_FORMAT_TIME);
  /* Start, time and position are all the seek point, so stream time and position both count from
     there. */
  segment.start = segment.time = segment.position = dec->segment_start;
  /* Left as GST_CLOCK_TIME_NONE when the end is unknown. */
  segment.duration = Duration(dec);
  gst_pad_push_event(dec->srcpad, gst_event_new_segment(&segment));
  dec->need_segment = FALSE;
}

/* Upstream's EOS: the whole file is here, so it is opened and played. */
static gboolean StartPlaying(GstSndhDec* dec) {
  gsize size = gst_adapter_available(dec->adapter);
  /* An empty file is an error; the sink's EOS handler still sends EOS downstream. */
  if (size == 0) {
    GST_ELEMENT_ERROR(dec, STREAM, DECODE, ("No SNDH data received."), (NULL));
    return FALSE;
  }
  guint8* bytes = gst_adapter_take(dec->adapter, size);
  /* Negotiation comes before opening because the tune is opened at the negotiated rate. */
  if (!Negotiate(dec)) {
    g_free(bytes);
    GST_ELEMENT_ERROR(dec, CORE, NEGOTIATION, ("Downstream takes no stereo float audio."),
                      (NULL));
    return FALSE;
  }
  SndhResult result = SndhTuneOpen(bytes, size, dec->rate, &dec->tune);
  g_free(bytes);
  if (result == kSndhOk) {
    /* A sub-tune above the file's count is refused as a bad argument before the start call; 0
       passes through to libsndh. */
    int subtune = dec->subtune > SndhTuneSubtunes(dec->tune) ? -1 : dec->subtune;
    result = subtune < 0 ? kSndhBadArgument : SndhTuneStart(dec->tune, subtune);
  }
  if (result != kSndhOk) {
    /* When the tune was opened but would not start, its own status text is shown; otherwise the
       result's text is. */
    GST_ELEMENT_ERROR(dec, STREAM, DECODE, ("Cannot play this SNDH file: %s.",
                                            dec->tune ? SndhTuneStatusText(dec->tune)
                                                      : SndhResultText(result)),
                      ("libsndh: %s (sub-tune %d)", SndhResultText(result), dec->subtune));
    SndhTuneClose(dec->tune);
    dec->tune = NULL;
    return FALSE;
  }
  /* The end is placed before the segment and tags are sent, because Duration reads the end from
     the tune. */
  PlaceEnd(dec);
  dec->segment_start = 0;
  dec->offset = 0;
  /* Raising the flag and sending at once leaves it lowered, so the loop's first pass sends no
     second segment. */
  dec->need_segment = TRUE;
  SendSegment(dec);
  PostTags(dec);
  /* Tells the application to query the duration again, now that the tune reports one. */
  gst_element_post_message(GST_ELEMENT(dec), gst_message_new_duration_changed(GST_OBJECT(dec)));
  /* The task calls the loop again and again on the source pad's streaming thread until it is
     paused or stopped. */
  return gst_pad_start_task(dec->srcpad, (GstTaskFunction)gst_sndh_dec_loop, dec->srcpad, NULL);
}

static void gst_sndh_dec_loop(GstPad* pad) {
  /* The parent is returned with a reference, released at the end of the loop; it is NULL once the
     pad has no parent. */
  GstSndhDec* dec = GST_SNDH_DEC(gst_pad_get_parent(pad));
  if (!dec) return;
  if (dec->need_segment) SendSegment(dec);
  GstBuffer* buffer = gst_buffer_new_allocate(NULL, BLOCK_FRAMES * 2 * sizeof(float), NULL);
  GstMapInfo map;
  gst_buffer_map(buffer, &map, GST_MAP_WRITE);
  SndhResult result = SndhTuneRender(dec->tune, (float*)map.data, BLOCK_FRAMES);
  gst_buffer_unmap(buffer, &map);
  /* Only the frames up to the end are sent. */
  uint64_t end_ms = SndhTuneEndMs(dec->tune);
  uint64_t frames = BLOCK_FRAMES;
  /* Converts the segment start from nanoseconds to frames: a start of 2 s at 44100 Hz gives frame
     88200, plus the frames pushed since. */
  uint64_t start = gst_util_uint64_scale_int(dec->segment_start, (gint)dec->rate, GST_SECOND) +
                   dec->offset;
  if (result == kSndhEnded && end_ms) {
    /* A 125000 ms end at 44100 Hz is frame 5,512,500; from frame 5,512,000 only 500 frames (4000
       bytes) are kept. */
    uint64_t end = end_ms * dec->rate / 1000;
    /* When the start is already at or past the end, no frame is kept and the buffer is dropped
       below. */
    frames = end > start ? MIN(end - start, (uint64_t)BLOCK_FRAMES) : 0;
    gst_buffer_resize(buffer, 0, (gssize)(frames * 2 * sizeof(float)));
  }
  /* The duration is the difference of two rounded timestamps, so each buffer ends exactly where
     the next one starts. */
  GST_BUFFER_PTS(buffer) = gst_util_uint64_scale_int(start, GST_SECOND, (gint)dec->rate);
  GST_BUFFER_DURATION(buffer) =
      gst_util_uint64_scale_int(start + frames, GST_SECOND, (gint)dec->rate) -
      GST_BUFFER_PTS(buffer);
  GST_BUFFER_OFFSET(buffer) = start;
  GST_BUFFER_OFFSET_END(buffer) = start + frames;
  /* Only the frames actually kept move the position on. */
  dec->offset += frames;
  GstFlowReturn flow = GST_FLOW_OK;
  if (frames) {
    flow = gst_pad_push(pad, buffer);
  } else {
    gst_buffer_unref(buffer);
  }
  /* Any result other than playing on or ending is a failure of the tune. */
  if (result != kSndhOk && result != kSndhEnded) {
    GST_ELEMENT_ERROR(dec, STREAM, DECODE, ("The tune stopped: %s.",
                                            SndhTuneStatusText(dec->tune)), (NULL));
    flow = GST_FLOW_ERROR;
  }
  /* The tune's end becomes EOS only when the push itself went well. */
  if (result == kSndhEnded && flow == GST_FLOW_OK) flow = GST_FLOW_EOS;
  if (flow != GST_FLOW_OK) {
    gst_pad_pause_task(pad);
    /* EOS, an unlinked pad and fatal flows all end the stream downstream; flushing and other flows
       only pause the task. */
    if (flow == GST_FLOW_EOS || flow == GST_FLOW_NOT_LINKED || flow < GST_FLOW_EOS) {
      /* An error is already reported, either above or by the element that returned it; other fatal
         flows are reported here. */
      if (flow != GST_FLOW_EOS && flow != GST_FLOW_ERROR)
        GST_ELEMENT_FLOW_ERROR(dec, flow);
      if (!dec->sent_eos) {
        dec->sent_eos = TRUE;
        gst_pad_push_event(pad, gst_event_new_eos());
      }
    }
  }
  gst_object_unref(dec);
}

static gboolean Seek(GstSndhDec* dec, GstEvent* event) {
  gdouble rate;
  GstFormat format;
  GstSeekFlags flags;
  GstSeekType start_type, stop_type;
  gint64 start, stop;
  gst_event_parse_seek(event, &rate, &format, &flags, &start_type, &start, &stop_type, &stop);
  /* Only forward TIME seeks with an absolute start are taken; the stop position and the rate's
     size are not used. */
  if (!dec->tune || format != GST_FORMAT_TIME || rate <= 0 || start_type != GST_SEEK_TYPE_SET ||
      start < 0)
    return FALSE;
  /* A flush-start makes a blocked push return, so the streaming thread lets go of the stream lock;
     without a flush, pausing the task serves the same end after its current pass. */
  const gboolean flush = (flags & GST_SEEK_FLAG_FLUSH) != 0;
  if (flush) {
    gst_pad_push_event(dec->srcpad, gst_event_new_flush_start());
  } else {
    gst_pad_pause_task(dec->srcpad);
  }
  /* Waits for any loop pass still running to finish, so the tune is not rendered while it seeks. */
  GST_PAD_STREAM_LOCK(dec->srcpad);
  /* The seek is whole milliseconds: 1.2345678 s becomes 1234 ms, and the new segment starts at
     exactly 1.234 s. */
  uint64_t ms = (uint64_t)start / GST_MSECOND;
  SndhTuneSeek(dec->tune, ms);
  dec->segment_start = (GstClockTime)ms * GST_MSECOND;
  dec->offset = 0;
  dec->sent_eos = FALSE;
  dec->need_segment = TRUE;
  /* Passing TRUE resets the running time, so downstream counts from the new segment. */
  if (flush) gst_pad_push_event(dec->srcpad, gst_event_new_flush_stop(TRUE));
  /* Restarts the task even after an EOS paused it, which is why sent_eos was lowered. */
  gst_pad_start_task(dec->srcpad, (GstTaskFunction)gst_sndh_dec_loop, dec->srcpad, NULL);
  GST_PAD_STREAM_UNLOCK(dec->srcpad);
  return TRUE;
}

static gboolean gst_sndh_dec_src_event(GstPad* pad, GstObject* parent, GstEvent* event) {
  GstSndhDec* dec = GST_SNDH_DEC(parent);
  if (GST_EVENT_TYPE(event) == GST_EVENT_SEEK) {
    gboolean done = Seek(dec, event);
    /* The seek is handled here and not sent upstream, which has already given the whole file. */
    gst_event_unref(event);
    return done;
  }
  return gst_pad_event_default(pad, parent, event);
}

static gboolean gst_sndh_dec_src_query(GstPad* pad, GstObject* parent, GstQuery* query) {
  GstSndhDec* dec = GST_SNDH_DEC(parent);
  GstFormat format;
  switch (GST_QUERY_TYPE(query)) {
    case GST_QUERY_DURATION: {
      gst_query_parse_duration(query, &format, NULL);
      GstClockTime duration = Duration(dec);
      /* Breaking out passes the query to the default handler. */
      if (format != GST_FORMAT_TIME || !GST_CLOCK_TIME_IS_VALID(duration)) break;
      gst_query_set_duration(query, GST_FORMAT_TIME, (gint64)duration);
      return TRUE;
    }
    case GST_QUERY_POSITION:
      gst_query_parse_position(query, &format, NULL);
      if (format != GST_FORMAT_TIME || !dec->tune) break;
      /* The position is what has been pushed, counted from the segment start, not what has been
         heard. */
      gst_query_set_position(query, GST_FORMAT_TIME,
                             (gint64)(dec->segment_start +
                                      gst_util_uint64_scale_int(dec->offset, GST_SECOND,
                                                                (gint)dec->rate)));
      return TRUE;
    case GST_QUERY_SEEKING:
      gst_query_parse_seeking(query, &format, NULL, NULL, NULL);
      if (format != GST_FORMAT_TIME) break;
      /* Seekable only once a tune is open, from 0 to its duration; GST_CLOCK_TIME_NONE cast to
         gint64 becomes -1, an unknown end. */
      gst_query_set_seeking(query, GST_FORMAT_TIME, dec->tune != NULL, 0,
                            dec->tune ? (gint64)Duration(dec) : -1);
      return TRUE;
    default: break;
  }
  return gst_pad_query_default(pad, parent, query);
}

static GstFlowReturn gst_sndh_dec_chain(GstPad* pad, GstObject* parent, GstBuffer* buffer) {
  (void)pad;
  GstSndhDec* dec = GST_SNDH_DEC(parent);
  /* The machine holds at most 4 MB; nothing larger can be a tune. */
  if (gst_adapter_available(dec->adapter) + gst_buffer_get_size(buffer) > (8u << 20)) {
    gst_buffer_unref(buffer);
    GST_ELEMENT_ERROR(dec, STREAM, DECODE, ("Too large for an SNDH file."), (NULL));
    return GST_FLOW_ERROR;
  }
  /* The adapter takes ownership of the buffer. */
  gst_adapter_push(dec->adapter, buffer);
  return GST_FLOW_OK;
}

static gboolean gst_sndh_dec_sink_event(GstPad* pad, GstObject* parent, GstEvent* event) {
  GstSndhDec* dec = GST_SNDH_DEC(parent);
  switch (GST_EVENT_TYPE(event)) {
    case GST_EVENT_EOS:
      gst_event_unref(event);
      /* An EOS that comes after the tune is open is dropped; only a failed start sends EOS from
         here. */
      if (!dec->tune && !StartPlaying(dec)) {
        /* The error is posted; downstream still hears the stream end. */
        gst_pad_push_event(dec->srcpad, gst_event_new_eos());
      }
      return TRUE;
    case GST_EVENT_SEGMENT:
    /* Upstream's caps and segment describe the packed file, not the audio, so they are dropped. */
    case GST_EVENT_CAPS:
      /* Our own segment and caps go downstream once the tune plays. */
      gst_event_unref(event);
      return TRUE;
    default: return gst_pad_event_default(pad, parent, event);
  }
}

static GstStateChangeReturn gst_sndh_dec_change_state(GstElement* element,
                                                      GstStateChange transition) {
  GstSndhDec* dec = GST_SNDH_DEC(element);
  /* The parent's change runs first; after it, the task is stopped and waited for before the tune
     is closed. */
  GstStateChangeReturn ret =
      GST_ELEMENT_CLASS(gst_sndh_dec_parent_class)->change_state(element, transition);
  if (transition == GST_STATE_CHANGE_PAUSED_TO_READY) {
    gst_pad_stop_task(dec->srcpad);
    SndhTuneClose(dec->tune);
    dec->tune = NULL;
    gst_adapter_clear(dec->adapter);
    /* The other playback fields are set again by StartPlaying on the next run. */
    dec->sent_eos = FALSE;
  }
  return ret;
}

static void gst_sndh_dec_set_property(GObject* object, guint id, const GValue* value,
                                      GParamSpec* param) {
  GstSndhDec* dec = GST_SNDH_DEC(object);
  switch (id) {
    /* Read only by StartPlaying, so a change takes effect the next time a file is opened. */
    case PROP_SUBTUNE: dec->subtune = g_value_get_int(value); break;
    /* Read only by PlaceEnd, when playing starts. */
    case PROP_FALLBACK_LENGTH: dec->fallback_seconds = g_value_get_int(value); break;
    default: G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, param); break;
  }
}

static void gst_sndh_dec_get_property(GObject* object, guint id, GValue* value,
                                      GParamSpec* param) {
  GstSndhDec* dec = GST_SNDH_DEC(object);
  switch (id) {
    case PROP_SUBTUNE: g_value_set_int(value, dec->subtune); break;
    /* Reads 0 until a tune is open. */
    case PROP_SUBTUNES: g_value_set_int(value, dec->tune ? SndhTuneSubtunes(dec->tune) : 0); break;
    case PROP_FALLBACK_LENGTH: g_value_set_int(value, dec->fallback_seconds); break;
    default: G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, param); break;
  }
}

static void gst_sndh_dec_finalize(GObject* object) {
  GstSndhDec* dec = GST_SNDH_DEC(object);
  SndhTuneClose(dec->tune);
  g_object_unref(dec->adapter);
  G_OBJECT_CLASS(gst_sndh_dec_parent_class)->finalize(object);
}

static void gst_sndh_dec_class_init(GstSndhDecClass* klass) {
  GObjectClass* object_class = G_OBJECT_CLASS(klass);
  GstElementClass* element_class = GST_ELEMENT_CLASS(klass);
  object_class->set_property = gst_sndh_dec_set_property;
  object_class->get_property = gst_sndh_dec_get_property;
  object_class->finalize = gst_sndh_dec_finalize;
  element_class->change_state = gst_sndh_dec_change_state;
  g_object_class_install_property(
      object_class, PROP_SUBTUNE,
      g_param_spec_int("subtune", "Sub-tune", "The sub-tune to play, from 1 (0: the file's own)",
                       0, 255, 0, G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS));
  g_object_class_install_property(
      object_class, PROP_SUBTUNES,
      g_param_spec_int("subtunes", "Sub-tunes", "How many sub-tunes the file holds", 0, 255, 0,
                       G_PARAM_READABLE | G_PARAM_STATIC_STRINGS));
  g_object_class_install_property(
      object_class, PROP_FALLBACK_LENGTH,
      g_param_spec_int("fallback-length", "Fallback length",
                       "Seconds a sub-tune without TIME or FRMS tags plays (fading out over "
                       "the last ten)",
                       1, 86400, DEFAULT_FALLBACK_SECONDS,
                       G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS));
  gst_element_class_add_static_pad_template(element_class, &sink_template);
  gst_element_class_add_static_pad_template(element_class, &src_template);
  gst_element_class_set_static_metadata(element_class, "SNDH decoder", "Codec/Decoder/Audio",
                                        "Plays Atari ST chip music from SNDH files with libsndh",
                                        "The libsndh developers");
}

static void gst_sndh_dec_init(GstSndhDec* dec) {
  dec->sinkpad = gst_pad_new_from_static_template(&sink_template, "sink");
  gst_pad_set_chain_function(dec->sinkpad, gst_sndh_dec_chain);
  gst_pad_set_event_function(dec->sinkpad, gst_sndh_dec_sink_event);
  gst_element_add_pad(GST_ELEMENT(dec), dec->sinkpad);
  dec->srcpad = gst_pad_new_from_static_template(&src_template, "src");
  gst_pad_set_event_function(dec->srcpad, gst_sndh_dec_src_event);
  gst_pad_set_query_function(dec->srcpad, gst_sndh_dec_src_query);
  /* With fixed caps, caps queries on the source pad answer with the caps Negotiate set. */
  gst_pad_use_fixed_caps(dec->srcpad);
  gst_element_add_pad(GST_ELEMENT(dec), dec->srcpad);
  dec->adapter = gst_adapter_new();
  dec->fallback_seconds = DEFAULT_FALLBACK_SECONDS;
  dec->rate = DEFAULT_RATE;
}

/* ---- The typefinder ---------------------------------------------------------------- */

static int IsSndhHeader(const guint8* bytes) { return memcmp(bytes + 12, "SNDH", 4) == 0; }

static void sndh_type_find(GstTypeFind* find, gpointer user) {
  (void)user;
  /* Streams shorter than 16 bytes give NULL and get no suggestion. */
  const guint8* head = gst_type_find_peek(find, 0, 16);
  if (!head) return;
  GstCaps* caps = gst_caps_new_empty_simple("application/x-sndh");
  /* A plain file with "SNDH" at offset 12 is taken with full certainty. */
  if (IsSndhHeader(head)) {
    gst_type_find_suggest(find, GST_TYPE_FIND_MAXIMUM, caps);
  } else if (memcmp(head, "ICE!", 4) == 0 || memcmp(head, "Ice!", 4) == 0) {
    /* ICE! packs anything: the tune is ours only when it unpacks to SNDH. */
    guint64 length = gst_type_find_get_length(find);
    /* The whole stream is peeked only when its length is known and between 16 bytes and 8 MiB; an
       unknown length reads as 0 and fails the test. */
    const guint8* all =
        length >= 16 && length <= (8u << 20) ? gst_type_find_peek(find, 0, (guint)length) : NULL;
    if (all) {
      void* plain = NULL;
      size_t plain_size = 0;
      /* Certainty only when the unpacked data is at least 16 bytes and has the SNDH mark at offset
         12; an unpacked file without it gets no suggestion. */
      if (SndhIceUnpack(all, (size_t)length, &plain, &plain_size) == kSndhOk &&
          plain_size >= 16 && IsSndhHeader(plain))
        gst_type_find_suggest(find, GST_TYPE_FIND_MAXIMUM, caps);
      SndhFree(plain);
    } else {
      /* Without the whole stream to check, the ICE! mark alone counts only as possible. */
      gst_type_find_suggest(find, GST_TYPE_FIND_POSSIBLE, caps);
    }
  }
  gst_caps_unref(caps);
}

static gboolean plugin_init(GstPlugin* plugin) {
  GST_DEBUG_CATEGORY_INIT(sndhdec_debug, "sndhdec", 0, "SNDH decoder");
  GstCaps* caps = gst_caps_new_empty_simple("application/x-sndh");
  /* The typefinder is registered for the extensions sndh, snd and ice. */
  gboolean ok = gst_type_find_register(plugin, "application/x-sndh", GST_RANK_PRIMARY,
                                       sndh_type_find, "sndh,snd,ice", caps, NULL, NULL);
  gst_caps_unref(caps);
  /* The decoder is registered only when the typefinder was. */
  return ok && gst_element_register(plugin, "sndhdec", GST_RANK_PRIMARY, GST_TYPE_SNDH_DEC);
}

GST_PLUGIN_DEFINE(GST_VERSION_MAJOR, GST_VERSION_MINOR, sndh,
                  "Atari ST chip music (SNDH) through libsndh", plugin_init, "1.0.0", "MIT",
                  "libsndh", "https://example.invalid/libsndh")
