/* gst_seek_test TUNE: filesrc ! sndhdec ! appsink, a flushing seek to 10 s, and the
 * first buffer after it: its time stamp within 20 ms of 10 s, its samples those libsndh
 * renders at that point of the tune, and the position query agreeing. Exits with the
 * number of failed checks. */
#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <math.h>
#include <sndh/sndh.h>
#include <stdio.h>
#include <stdlib.h>

/* Counts the failed checks; main returns this count as its exit code. */
static int failures = 0;
static void Check(int ok, const char* what) {
  printf("%s: %s\n", ok ? "ok" : "FAILED", what);
  if (!ok) ++failures;
}

int main(int argc, char** argv) {
  gst_init(&argc, &argv);
  /* A usage error exits with 2, apart from any check failures. */
  if (argc != 2) return fprintf(stderr, "usage: gst_seek_test TUNE\n"), 2;
  /* The caps filter fixes the rate at 44100 to match the library render below. sync=false lets
     appsink hand out buffers without clock pacing, and max-buffers=4 bounds its queue. */
  gchar* description = g_strdup_printf(
      "filesrc location=\"%s\" ! sndhdec ! audio/x-raw,rate=44100 ! appsink name=out sync=false max-buffers=4",
      argv[1]);
  GError* error = NULL;
  GstElement* pipeline = gst_parse_launch(description, &error);
  g_free(description);
  if (!pipeline) return fprintf(stderr, "%s\n", error->message), 1;
  GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "out");
  gst_element_set_state(pipeline, GST_STATE_PAUSED);
  Check(gst_element_get_state(pipeline, NULL, NULL, 10 * GST_SECOND) == GST_STATE_CHANGE_SUCCESS,
        "the pipeline prerolls");
  /* A flushing, accurate seek should make the next buffer start at 10 s. */
  Check(gst_element_seek_simple(pipeline, GST_FORMAT_TIME,
                                GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE, 10 * GST_SECOND),
        "a seek to 10 s is taken");
  /* Waits for the seek to settle in PAUSED before switching to PLAYING. */
  gst_element_get_state(pipeline, NULL, NULL, 10 * GST_SECOND);
  gst_element_set_state(pipeline, GST_STATE_PLAYING);
  GstSample* sample = gst_app_sink_try_pull_sample(GST_APP_SINK(sink), 10 * GST_SECOND);
  Check(sample != NULL, "a buffer comes after the seek");
  if (sample) {
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    GstClockTime pts = GST_BUFFER_PTS(buffer);
    printf("first buffer after the seek at %" GST_TIME_FORMAT "\n", GST_TIME_ARGS(pts));
    Check(GST_CLOCK_TIME_IS_VALID(pts) && llabs((long long)pts - 10 * (long long)GST_SECOND) <=
                                              20 * (long long)GST_MSECOND,
          "it is stamped within 20 ms of 10 s");

    /* The same point rendered straight through by the library: no seek involved. */
    FILE* in = fopen(argv[1], "rb");
    /* Static 1 MiB buffer: a tune file larger than this is read only in part. */
    static unsigned char data[1 << 20];
    size_t size = in ? fread(data, 1, sizeof data, in) : 0;
    if (in) fclose(in);
    SndhTune* tune = NULL;
    SndhTuneOpen(data, size, 44100, &tune);
    SndhTuneStart(tune, 0);
    static float straight[2 * 44100];
    /* Each call renders into the same buffer and overwrites it, so only the render of 1024 after
       the first ten seconds is compared. */
    for (int second = 0; second < 10; ++second) SndhTuneRender(tune, straight, 44100);
    SndhTuneRender(tune, straight, 1024);
    SndhTuneClose(tune);
    GstMapInfo map;
    gst_buffer_map(buffer, &map, GST_MAP_READ);
    const float* heard = (const float*)map.data;
    size_t count = map.size / sizeof(float);
    size_t same = 0;
    /* Counts samples within 1e-6 of the straight render, over at most 2048 of them. */
    for (size_t i = 0; i < count && i < 2048; ++i) same += fabsf(heard[i] - straight[i]) < 1e-6f;
    printf("%zu of %zu samples match the straight render at 10 s\n", same,
           count < 2048 ? count : 2048);
    /* Passes only if the buffer holds at least 2048 samples and all 2048 match. */
    Check(count >= 2048 && same == 2048, "its samples are the tune's at 10 s");
    gst_buffer_unmap(buffer, &map);
    gst_sample_unref(sample);
  }
  gint64 position = -1;
  /* Queried after the first buffer was pulled, so the position should read just past 10 s. */
  int answered = gst_element_query_position(pipeline, GST_FORMAT_TIME, &position);
  printf("position %" GST_TIME_FORMAT "\n", GST_TIME_ARGS(position));
  Check(answered &&
            position >= 10 * GST_SECOND && position < 12 * GST_SECOND,
        "the position query reads just after 10 s");
  /* Drops the pipeline to NULL so its elements release their resources before the references are
     released. */
  gst_element_set_state(pipeline, GST_STATE_NULL);
  gst_object_unref(sink);
  gst_object_unref(pipeline);
  printf("%d failed\n", failures);
  return failures;
}
