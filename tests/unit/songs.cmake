# The songs behind the entries: row texts, titles from tags, the artist and
# album order, the totals, the model's questions to its tag source.
tunewell_gtest(unit_songs SOURCES ${CMAKE_CURRENT_LIST_DIR}/songs_test.cpp LIBS tunewell_playlist LABELS unit)
