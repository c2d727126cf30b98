"""How long a run takes, as seen from outside."""

# A run is twenty steps with a pause of 500 ms after each; pacing only ever
# makes it longer. The lower bound leaves room for the time it takes to see
# the dialog appear, the upper one for a sanitizer build on a busy machine.
RUN_AT_LEAST = 7
RUN_AT_MOST = 90
